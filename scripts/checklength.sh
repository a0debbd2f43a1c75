#!/usr/bin/env bash
# A routine longer than a screenful or two is read in parts and changed in
# one; a long one is split into named steps instead. This lists every
# routine of the product code (free functions, member functions inside or
# outside their class, lambdas held by a name) whose lines, from the start
# of its declaration to its closing brace, pass the limit, and fails while
# there is one. Braces are matched with comments, strings, character
# constants and preprocessor lines left out.
set -euo pipefail
cd "$(dirname "$0")/.."
limit=${1:-100}
mapfile -t files < <(find engine console keychart -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
long=$(awk -v limit="$limit" '
function reset() { head = ""; headline = 0 }
# The name a function head declares: the last name before its first "(",
# or the name a lambda is held by.
function nameof(h,    s, n) {
    s = h
    sub(/\(.*/, "", s)
    if (s !~ /operator/) sub(/=.*/, "", s)
    sub(/[ \t]+$/, "", s)
    n = match(s, /[A-Za-z_~][A-Za-z0-9_:~]*$/)
    return n ? substr(s, RSTART) : s
}
# What the "{" after head at a level where routines stand opens: a
# routine, a level that holds routines (namespace, class), or anything else.
function classify(h) {
    gsub(/[ \t]+/, " ", h)
    sub(/ $/, "", h)
    if (h ~ /=$/) return "other"
    # A member set with braces in the list of a constructor: the head goes on.
    if (h ~ /\)[^;:]*:[^:]/ && h ~ /[A-Za-z0-9_>]$/) return "member"
    if (index(h, "(")) return "routine"
    if (h ~ /(^|[^A-Za-z0-9_])(namespace|class|struct|union|extern)([^A-Za-z0-9_]|$)/) return "holder"
    return "other"
}
FNR == 1 { depth = 0; kind[0] = "holder"; incomment = 0; inmacro = 0; reset() }
{
    line = $0
    if (inmacro) { inmacro = line ~ /\\$/; next }
    if (!incomment && line ~ /^[ \t]*#/) { inmacro = line ~ /\\$/; next }
    n = length(line)
    for (i = 1; i <= n; i++) {
        c = substr(line, i, 1)
        if (incomment) {
            if (c == "*" && substr(line, i + 1, 1) == "/") { incomment = 0; i++ }
            continue
        }
        if (c == "/" && substr(line, i + 1, 1) == "/") break
        if (c == "/" && substr(line, i + 1, 1) == "*") { incomment = 1; i++; continue }
        if (c == "\"" || c == "\047") {
            # A string or character constant: skipped to its closing quote.
            for (i++; i <= n; i++) {
                d = substr(line, i, 1)
                if (d == "\\") { i++; continue }
                if (d == c) break
            }
            if (headline == 0) headline = FNR
            head = head "\"\""
            continue
        }
        if (c == "{") {
            k = kind[depth] == "holder" ? classify(head) : "inner"
            depth++
            kind[depth] = k
            start[depth] = headline ? headline : FNR
            name[depth] = nameof(head)
            held[depth] = head
            reset()
            continue
        }
        if (c == "}") {
            if (depth > 0) {
                if (kind[depth] == "routine" && FNR - start[depth] + 1 > limit)
                    printf "  %s:%d %s: %d lines\n", FILENAME, start[depth], name[depth], FNR - start[depth] + 1
                depth--
                if (kind[depth + 1] == "member") {
                    head = held[depth + 1] "{}"
                    headline = start[depth + 1]
                    continue
                }
            }
            reset()
            continue
        }
        if (c == ";") { reset(); continue }
        if (c == ":" && substr(line, i + 1, 1) != ":" && head ~ /^[ \t]*(public|protected|private)[ \t]*$/) {
            reset()
            continue
        }
        if (c != " " && c != "\t" && headline == 0) headline = FNR
        head = head c
    }
    head = head " "
}
' "${files[@]}")
if [ -n "$long" ]; then
  echo "Routines over $limit lines; split them into named steps:" >&2
  echo "$long" >&2
  exit 1
fi
