// Windows only: standard input and output carry bytes as they are. In the C
// run-time's default text mode "\n" would become "\r\n" on the way out, which
// corrupts `gif pixels` and changes every dump. Set before main runs, so that
// no command can write before it.
#include <fcntl.h>
#include <io.h>

#include <cstdio>

namespace {

const bool binaryStreams = [] {
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    return true;
}();

} // namespace
