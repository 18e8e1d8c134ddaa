#!/bin/sh
# Proves the layering check on small trees written here: a tree that keeps the rules passes, and
# each tree with one fault added is rejected with the offending file named.
# Usage: check-layering-test.sh CHECK-SCRIPT LAYER...   (the layers as check-layering.sh takes them)
set -eu
check="$1"; shift
layers="$*"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0

# put TREE FILE LINE...: writes the lines into TREE/orvane/FILE.
# (sh has no local variables: the helpers' names start with an underscore.)
put() {
    _path="$work/$1/orvane/$2"; shift 2
    mkdir -p "$(dirname "$_path")"
    printf '%s\n' "// A fixture file of the layering check." "$@" >"$_path"
}

# A tree that keeps every rule: downward includes, a subsystem's own tests and internal headers,
# an instruction-set switch in a source file, and a file beside the subsystem folders.
good() {
    _tree="$1"
    put "$_tree" Export.h '#pragma once'
    put "$_tree" platform/Guid.h '#pragma once' '#include "orvane/Export.h"' '#include <string>'
    put "$_tree" host/IEntity.h '#pragma once'
    put "$_tree" core/Value.h '#pragma once' '#include "orvane/platform/Guid.h"' \
        '#include "orvane/host/IEntity.h"'
    put "$_tree" core/Value.cpp '#include "orvane/core/Value.h"' \
        '#include "orvane/core/internal/Pool.h"' '#if defined(__SSE4_1__)' '#endif'
    put "$_tree" core/internal/Pool.h '#pragma once' '#include "orvane/core/Value.h"'
    put "$_tree" core/tests/ValueTest.cpp '#include "orvane/core/Value.h"' \
        '#include "orvane/platform/Guid.h"'
    put "$_tree" logic/Expression.h '#pragma once' '#include "orvane/core/Value.h"'
    put "$_tree" math/Random.cpp '#include "orvane/core/Value.h"' \
        '// #include "orvane/io/Writer.h" (a comment, not an include)'
    put "$_tree" io/Writer.h '#pragma once'
    put "$_tree" mocking/Mock.cpp '#include <orvane/logic/Expression.h>' \
        '#include "orvane/platform/Guid.h"'
}

# expect NAME STATUS PATTERN: runs the check on tree NAME; STATUS 0 must pass, 1 must fail with
# PATTERN in its output.
expect() {
    name="$1"; status="$2"; pattern="$3"
    set +e
    # shellcheck disable=SC2086
    output=$("$check" "$work/$name/orvane" $layers 2>&1)
    rc=$?
    set -e
    if [ "$rc" -ne "$status" ]; then
        echo "$name: exit status $rc, expected $status"; printf '%s\n' "$output"; fail=1
    elif [ "$status" -ne 0 ] && ! printf '%s\n' "$output" | grep -q -- "$pattern"; then
        echo "$name: output lacks \"$pattern\""; printf '%s\n' "$output"; fail=1
    fi
}

good clean
# One fault per tree: NAME FILE LINE, with the text the check's report must hold.
while IFS='|' read -r name file line pattern; do
    good "$name"
    put "$name" "$file" "$line"
    expect "$name" 1 "$pattern"
done <<CASES
platform-uses-core|platform/Guid.cpp|#include "orvane/core/Value.h"|platform/Guid.cpp:2: platform includes orvane/core/Value.h, which points upward
host-uses-platform|host/IAgent.h|#include "orvane/platform/Guid.h"|host/IAgent.h:2: host includes orvane/platform/Guid.h, a subsystem of its own layer
core-uses-logic|core/Rule.cpp|#include "orvane/logic/Expression.h"|core/Rule.cpp:2: core includes orvane/logic/Expression.h, which points upward
same-layer|math/Mean.h|#include "orvane/io/Writer.h"|math/Mean.h:2: math includes orvane/io/Writer.h, a subsystem of its own layer
test-uses-higher|core/tests/RuleTest.cpp|#include "orvane/mocking/Mock.h"|core/tests/RuleTest.cpp:2: core includes orvane/mocking/Mock.h, which points upward
selftest-uses-higher|core/selftests/RuleSelfTest.cpp|#include "orvane/logic/Expression.h"|core/selftests/RuleSelfTest.cpp:2: core includes
internal-uses-higher|core/internal/Cache.h|#include "orvane/io/Writer.h"|core/internal/Cache.h:2: core includes orvane/io/Writer.h, which points upward
angle-include|logic/Parse.cpp|#  include <orvane/mocking/Mock.h>|logic/Parse.cpp:2: logic includes orvane/mocking/Mock.h, which points upward
unknown-target|core/Odd.cpp|#include "orvane/widgets/Knob.h"|core/Odd.cpp:2: includes orvane/widgets/Knob.h, and widgets is not a subsystem
unknown-folder|widgets/Knob.cpp|#include "orvane/core/Value.h"|widgets/Knob.cpp: folder widgets is not a subsystem
public-uses-internal|core/Pool.h|#include "orvane/core/internal/Pool.h"|core/Pool.h:2: the public header includes orvane/core/internal/Pool.h, which is not installed
public-tests-isa|core/Round.h|#ifdef __SSE4_1__|core/Round.h:2: the public header tests an instruction-set macro
CASES
expect clean 0 ""
exit $fail
