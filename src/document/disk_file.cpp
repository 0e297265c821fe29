#include "disk_file.h"

#include "runtime/file_io.h"

#include <filesystem>
#include <system_error>

namespace document {

namespace {

// Size and modification time, without reading; exists is false when the path
// names no regular file.
FileStamp statFile(const std::string& path)
{
    FileStamp stamp;
    std::error_code error;
    const std::filesystem::path file(path);
    if (!std::filesystem::is_regular_file(file, error))
        return stamp;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error)
        return stamp;
    const auto time = std::filesystem::last_write_time(file, error);
    if (error)
        return stamp;
    stamp.exists = true;
    stamp.size = size;
    stamp.modified = static_cast<std::int64_t>(time.time_since_epoch().count());
    return stamp;
}

} // namespace

std::uint64_t contentHash(std::string_view bytes)
{
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ULL;
    }
    return hash;
}

FileStamp stampFile(const std::string& path)
{
    FileStamp stamp = statFile(path);
    if (!stamp.exists)
        return stamp;
    try {
        const std::string bytes = runtime::readWholeFile(path);
        // The size read is the size that counts: the file may be growing.
        stamp.size = bytes.size();
        stamp.hash = contentHash(bytes);
    } catch (const std::exception&) {
        return FileStamp{};
    }
    return stamp;
}

void DiskFile::remember(std::string path)
{
    m_path = std::move(path);
    m_stamp = stampFile(m_path);
}

void DiskFile::remember(std::string path, std::string_view bytesRead)
{
    m_path = std::move(path);
    m_stamp = statFile(m_path);
    m_stamp.exists = true;
    m_stamp.size = bytesRead.size();
    m_stamp.hash = contentHash(bytesRead);
}

void DiskFile::forget()
{
    m_path.clear();
    m_stamp = FileStamp{};
}

DiskState DiskFile::check()
{
    if (m_path.empty())
        return DiskState::Same;
    const FileStamp quick = statFile(m_path);
    if (!quick.exists)
        return m_stamp.exists ? DiskState::Missing : DiskState::Same;
    if (!m_stamp.exists || quick.size != m_stamp.size)
        return DiskState::Changed;
    // The same size and time may still hide new bytes (a coarse clock, or a
    // program that sets the time back): the content decides.
    const FileStamp now = stampFile(m_path);
    if (!now.exists)
        return DiskState::Missing;
    if (now.size != m_stamp.size || now.hash != m_stamp.hash)
        return DiskState::Changed;
    m_stamp.modified = now.modified;
    return DiskState::Same;
}

void DiskFile::acknowledge()
{
    if (!m_path.empty())
        m_stamp = stampFile(m_path);
}

} // namespace document
