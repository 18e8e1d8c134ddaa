#!/bin/sh
# Installs the built library into a fresh prefix, then configures, builds and runs the consumer
# project against it. Arguments: the library's build folder, the consumer's source folder, cmake,
# and optionally extra compiler and linker flags (the sanitizer build passes its own).
set -eu
build="$1"; source="$2"; cmake="$3"; flags="${4:-}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$cmake" --install "$build" --prefix "$work/prefix" >/dev/null
"$cmake" -S "$source" -B "$work/build" -DCMAKE_PREFIX_PATH="$work/prefix" \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" >/dev/null
"$cmake" --build "$work/build" >/dev/null
"$work/build/consumer"
