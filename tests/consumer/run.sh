#!/bin/sh
# Installs the built library into a fresh prefix, then builds the consumer twice against it and
# runs each build: once as a CMake project (find_package) and once with the compiler alone and
# the installed pkg-config file. Also checks that no test, self-test or internal folder was
# installed. Arguments: the library's build folder, the consumer's source folder, cmake,
# optionally extra compiler and linker flags (the sanitizer build passes its own) and the C++
# compiler (default c++).
set -eu
build="$1"; source="$2"; cmake="$3"; flags="${4:-}"; cxx="${5:-c++}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
"$cmake" --install "$build" --prefix "$prefix" >/dev/null

leaked=$(find "$prefix" -type d \( -name tests -o -name selftests -o -name internal \))
if [ -n "$leaked" ]; then
    echo "installed folders that are not part of the interface:"; echo "$leaked"; exit 1
fi

"$cmake" -S "$source" -B "$work/build" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" \
    >/dev/null
"$cmake" --build "$work/build" >/dev/null
"$work/build/consumer"

pc=$(find "$prefix" -name OrvaneUtility.pc)
if [ -z "$pc" ]; then
    echo "no OrvaneUtility.pc installed"; exit 1
fi
PKG_CONFIG_PATH=$(dirname "$pc")
export PKG_CONFIG_PATH
libdir=$(pkg-config --variable=libdir OrvaneUtility)
# shellcheck disable=SC2046,SC2086
"$cxx" -std=c++17 $flags -o "$work/consumer-pc" "$source/main.cpp" \
    $(pkg-config --cflags --libs OrvaneUtility) -Wl,-rpath,"$libdir"
"$work/consumer-pc"
