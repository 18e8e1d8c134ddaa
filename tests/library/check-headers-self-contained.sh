#!/bin/sh
# Compiles each public header of the library alone, as the only include of a source, so that a
# header that leans on what another header happened to include fails here and not in a host.
# Usage: check-headers-self-contained.sh <c++ compiler> <source root> [include folder...]
set -eu
cxx="$1"
root="$2"
shift 2
flags="-std=c++17 -fsyntax-only -DBOOST_THREAD_VERSION=4 -I$root"
for dir in "$@"; do
    flags="$flags -I$dir"
done
failures=$(mktemp)
trap 'rm -f "$failures"' EXIT
export cxx flags failures
cd "$root"
find orvane -name '*.h' -not -path '*/tests/*' -not -path '*/internal/*' | sort |
    xargs -P "$(nproc)" -n 1 sh -c '
        # shellcheck disable=SC2086
        if ! out=$(printf "#include \"%s\"\n" "$0" | "$cxx" $flags -x c++ - 2>&1); then
            printf "%s does not compile on its own:\n%s\n" "$0" \
                "$(printf "%s\n" "$out" | head -5)" >>"$failures"
        fi'
if [ -s "$failures" ]; then
    cat "$failures"
    exit 1
fi
