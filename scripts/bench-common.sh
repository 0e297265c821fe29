# Shared by the benchmark scripts (sourced, not run): the ccache launcher
# for their builds, the median of numbers, and the elapsed time of one run.

# CMake options that put ccache in front of the compilers, where it is installed.
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi

# The median of the numbers on standard input, one a line.
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Elapsed microseconds of one run of COMMAND..., from the shell's own clock:
# a clock read through `date` would add the start of a process of its own.
wall() {
  local s e
  s=${EPOCHREALTIME/[.,]/}
  "$@"
  e=${EPOCHREALTIME/[.,]/}
  echo $((e - s))
}
