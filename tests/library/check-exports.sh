#!/bin/sh
# Checks the dynamic symbol table of the shared library: the entry point and the exported classes
# are there, googletest's symbols are not.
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
exit $fail
