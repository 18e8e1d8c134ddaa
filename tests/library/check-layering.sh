#!/bin/sh
# Checks the layering of the library's sources: no #include "orvane/<sub>/..." points to a higher
# layer or to another subsystem of the same layer (a subsystem's tests/, selftests/ and internal/
# folders follow its rule), and a public header (installed: not under tests/, selftests/ or
# internal/) includes no internal/ header and tests no instruction-set macro, since a host built
# with other flags would get another inline body.
# Usage: check-layering.sh ORVANE-FOLDER LAYER...  where each LAYER lists its subsystems joined
# by commas, lowest layer first, e.g.  check-layering.sh orvane platform,host core logic,math
set -eu
root="$1"; shift
if [ ! -d "$root" ] || [ $# -eq 0 ]; then
    echo "usage: check-layering.sh ORVANE-FOLDER LAYER..." >&2; exit 2
fi
layers="$*"

cd "$root"
# Every source and header below a subsystem folder, as "<sub>/<path>".
files=$(find . -mindepth 2 -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.ipp' \) |
    sed 's|^\./||' | LC_ALL=C sort)
if [ -z "$files" ]; then
    echo "no sources below $root"; exit 2
fi

# shellcheck disable=SC2086
printf '%s\n' $files | awk -v layers="$layers" '
BEGIN {
    n = split(layers, groups, " ")
    for (i = 1; i <= n; ++i) {
        m = split(groups[i], subs, ",")
        for (j = 1; j <= m; ++j)
            level[subs[j]] = i
    }
    fail = 0
}
function complain(text) {
    print text
    fail = 1
}
{
    file = $0
    split(file, parts, "/")
    sub_ = parts[1]
    if (!(sub_ in level)) {
        complain(file ": folder " sub_ " is not a subsystem of the layers (" layers ")")
        next
    }
    public = file ~ /\.(h|hpp)$/ && file !~ "^" sub_ "/(tests|selftests|internal)/"
    line = 0
    while ((getline text < file) > 0) {
        ++line
        if (text ~ /^[ \t]*#[ \t]*include[ \t]*["<]orvane\/[A-Za-z0-9_]+\//) {
            target = text
            sub(/^[ \t]*#[ \t]*include[ \t]*["<]orvane\//, "", target)
            path = target
            sub(/["> \t].*$/, "", path)
            sub(/\/.*$/, "", target)
            where = file ":" line ": "
            if (!(target in level))
                complain(where "includes orvane/" path ", and " target " is not a subsystem")
            else if (level[target] > level[sub_])
                complain(where sub_ " includes orvane/" path ", which points upward (" target \
                         " is above " sub_ ")")
            else if (level[target] == level[sub_] && target != sub_)
                complain(where sub_ " includes orvane/" path ", a subsystem of its own layer")
            if (public && path ~ /^[A-Za-z0-9_]+\/internal\//)
                complain(where "the public header includes orvane/" path \
                         ", which is not installed")
        }
        if (public && text ~ /__(SSE[0-9_]*|AVX[0-9A-Z_]*|FMA|BMI[0-9]*|POPCNT|F16C|ARM_NEON|ARM_FEATURE_[A-Z0-9_]+)__/)
            complain(file ":" line ": the public header tests an instruction-set macro")
    }
    close(file)
}
END { exit fail }
'
