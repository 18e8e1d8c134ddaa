#!/bin/sh
# Checks the dynamic symbol table of the shared library: the entry point and the exported classes
# are there; googletest's symbols and our helpers (namespaces or classes named ...Detail, detail,
# internal, Internal) are not.
set -eu
lib="$1"
symbols=$(nm -D --defined-only --demangle "$lib")
fail=0
require() {
    if ! printf '%s\n' "$symbols" | grep -q -- "$1"; then
        echo "missing export: $1"; fail=1
    fi
}
forbid() {
    if printf '%s\n' "$symbols" | grep -q -- "$1"; then
        echo "unexpected export matching: $1"; printf '%s\n' "$symbols" | grep -- "$1" | head -5; fail=1
    fi
}
require ' T RunTests$'
require 'Orvane::Exception::StandardException::what() const'
require 'typeinfo for Orvane::Exception::StandardException'
require 'typeinfo for Orvane::Exception::FileException'
require 'typeinfo for Orvane::Utility::BadPropertyMap'
require 'CString::Tokenize'
require 'typeinfo for Orvane::Utility::CVersion4'
require 'Orvane::Utility::CGenUniqueID::CGenUniqueID()'
forbid 'testing::'
forbid 'RunAllTests'

# Helpers stay out of the export table. The qualified names rooted in std:: and boost:: (their own
# std::__detail::, boost::detail::) are blanked first; a name of ours inside their template
# arguments still counts. A scope named so is followed by "::"; a class so named may also end the
# name or stand in an argument list.
ours=$(printf '%s\n' "$symbols" |
    sed -E 's/(^|[^A-Za-z0-9_:])(std|boost|__gnu_cxx)(::[A-Za-z0-9_]+)+/\1_/g')
helper='(^|[^A-Za-z0-9_])([A-Za-z0-9_]*[Dd]etail|_*[Ii]nternal)(::|[]>,)&* ]|$)'
if printf '%s\n' "$ours" | grep -Eq -- "$helper"; then
    echo "exported helpers (a namespace or class named ...Detail or internal):"
    # Print the original lines of the offending symbols.
    printf '%s\n' "$ours" | grep -En -- "$helper" | cut -d: -f1 | while read -r n; do
        printf '%s\n' "$symbols" | sed -n "${n}p"
    done
    fail=1
fi
exit $fail
