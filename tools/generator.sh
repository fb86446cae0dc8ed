# Sourced by the build scripts: the CMake generator arguments for a build
# directory. Ninja when it is installed and the directory is new (a
# directory keeps the generator it was made with).
cmake_generator_args() {
  local build=$1
  if [ ! -f "$build/CMakeCache.txt" ] && command -v ninja >/dev/null 2>&1; then
    echo "-G Ninja"
  fi
}
