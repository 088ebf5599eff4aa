#!/usr/bin/env python3
"""Counts the public member functions of every class declared in C++ headers.

Constructors, destructors, operators (hidden friends among them) and public
slots count as functions; Qt signals are counted apart; declarations
"= delete" count as nothing. Nested classes are classes of their own.

    scripts/public-functions.py [--over N] [FOLDER_OR_HEADER ...]

prints "count  signals  header  Class" for each class with more than N public
functions (default 40), most first, for the folders given (default:
viewmodels/ and services/). The exit status is 0; the figures are for a
person to read.

    scripts/public-functions.py --cap N [--allow header:Class=count ...] [--root TREE] FOLDER ...

checks instead: every class over N public functions is a fault, unless
--allow names it with its count today; an allowed class that grew past its
count, shrank below it or came down to N is a fault too, so the allowances
only shrink. Prints each fault as "header: Class: ..." and exits 1 on any.
"""

import argparse
import pathlib
import re
import sys

ACCESS_LABEL = re.compile(r"^\s*(public|private|protected)(\s+(Q_SLOTS|slots))?\s*:(?!:)")
SIGNALS_LABEL = re.compile(r"^\s*(Q_SIGNALS|signals)\s*:(?!:)")
# Q_OBJECT, Q_ENUM(Field), Q_PROPERTY(...), QUORELL_SOMETHING(...): all-capital macros.
MACRO = re.compile(r"^\s*[A-Z][A-Z0-9_]{2,}\b(?!\s*::)(\s*\((?:[^()]|\((?:[^()]|\([^()]*\))*\))*\))?")
CLASS_HEAD = re.compile(r"^\s*(template\b[\s\S]*?)?(class|struct|union)\s+(?:\[\[[^\]]*\]\]\s*)?([A-Za-z_]\w*)[^()]*$")
NAMESPACE_HEAD = re.compile(r"^\s*(inline\s+)?namespace\b|^\s*extern\s+\"C")
ENUM_HEAD = re.compile(r"^\s*enum\b")


def without_comments_and_literals(source: str) -> str:
    """Blanks comments, string and character literals and preprocessor lines."""
    out = []
    i, n = 0, len(source)
    at_line_start = True
    while i < n:
        c = source[i]
        if at_line_start and c == "#":
            # A directive, with its continuation lines.
            while i < n and source[i] != "\n":
                if source[i] == "\\" and i + 1 < n and source[i + 1] == "\n":
                    i += 1
                i += 1
            continue
        if c == "/" and source.startswith("//", i):
            while i < n and source[i] != "\n":
                i += 1
            continue
        if c == "/" and source.startswith("/*", i):
            end = source.find("*/", i + 2)
            i = n if end < 0 else end + 2
            out.append(" ")
            continue
        if c == "R" and source.startswith('R"', i):
            match = re.match(r'R"([^(]*)\(', source[i:])
            if match:
                close = ")" + match.group(1) + '"'
                end = source.find(close, i + match.end())
                i = n if end < 0 else end + len(close)
                out.append('""')
                continue
        if c in "\"'":
            quote = c
            i += 1
            while i < n and source[i] != quote:
                if source[i] == "\\":
                    i += 1
                i += 1
            i += 1
            out.append('""' if quote == '"' else "' '")
            continue
        out.append(c)
        if c == "\n":
            at_line_start = True
        elif not c.isspace():
            at_line_start = False
        i += 1
    return "".join(out)


def without_template_arguments(text: str) -> str:
    out, depth = [], 0
    for c in text:
        if c == "<":
            depth += 1
        elif c == ">" and depth > 0:
            depth -= 1
        elif depth == 0:
            out.append(c)
    return "".join(out)


def is_function(statement: str) -> bool:
    if re.search(r"\boperator\b", statement):
        return not re.search(r"=\s*delete\s*$", statement)
    text = without_template_arguments(statement).strip()
    if not text or re.match(r"^(using|typedef|friend\s+(class|struct)|static_assert)\b", text):
        return False
    paren = text.find("(")
    if paren < 0:
        return False
    equals = text.find("=")
    if 0 <= equals < paren:
        return False
    return not re.search(r"=\s*delete\s*$", text)


class Scope:
    def __init__(self, name, is_class, default_public):
        self.name = name
        self.is_class = is_class
        self.public = default_public
        self.in_signals = False
        self.functions = 0
        self.signals = 0


def matching_brace(text: str, open_index: int) -> int:
    depth = 0
    for i in range(open_index, len(text)):
        if text[i] == "{":
            depth += 1
        elif text[i] == "}":
            depth -= 1
            if depth == 0:
                return i
    return len(text) - 1


def count_classes(path: pathlib.Path):
    text = without_comments_and_literals(path.read_text(encoding="utf-8", errors="replace"))
    scopes = [Scope(None, False, True)]
    found = []
    statement = ""

    def strip_labels(scope, stmt):
        while True:
            label = ACCESS_LABEL.match(stmt)
            if label:
                scope.public = label.group(1) == "public"
                scope.in_signals = False
                stmt = stmt[label.end():]
                continue
            label = SIGNALS_LABEL.match(stmt)
            if label:
                scope.public = True
                scope.in_signals = True
                stmt = stmt[label.end():]
                continue
            macro = MACRO.match(stmt)
            if macro and macro.end() > 0 and stmt[:macro.end()].strip():
                stmt = stmt[macro.end():]
                continue
            return stmt

    def record(scope, stmt):
        if scope.is_class and scope.public and is_function(stmt):
            if scope.in_signals:
                scope.signals += 1
            else:
                scope.functions += 1

    i = 0
    while i < len(text):
        c = text[i]
        scope = scopes[-1]
        if c == ";":
            stmt = strip_labels(scope, statement) if scope.is_class else statement
            record(scope, stmt)
            statement = ""
        elif c == "{":
            stmt = strip_labels(scope, statement) if scope.is_class else statement
            head = CLASS_HEAD.match(without_template_arguments(stmt))
            if head and not ENUM_HEAD.match(stmt):
                prefix = scope.name + "::" if scope.is_class else ""
                scopes.append(Scope(prefix + head.group(3), True, head.group(2) != "class"))
                statement = ""
            elif not scope.is_class and NAMESPACE_HEAD.match(stmt):
                scopes.append(Scope(None, False, True))
                statement = ""
            elif stmt.strip() and is_function(stmt) and not ENUM_HEAD.match(stmt):
                # A body: the declaration is complete without a semicolon.
                record(scope, stmt)
                i = matching_brace(text, i)
                statement = ""
            else:
                # An enum, a brace initializer or an empty body: part of the statement.
                i = matching_brace(text, i)
                statement = stmt + " {}"
        elif c == "}":
            closed = scopes.pop() if len(scopes) > 1 else scopes[0]
            if closed.is_class:
                found.append(closed)
            statement = ""
        else:
            statement += c
        i += 1
    return found


def classes_in(root: pathlib.Path, paths):
    """(functions, signals, header, class) for every class of the headers under paths."""
    for given in paths:
        path = pathlib.Path(given)
        if not path.is_absolute():
            path = root / path
        headers = [path] if path.is_file() else sorted(path.rglob("*.h"))
        for header in headers:
            for scope in count_classes(header):
                yield scope.functions, scope.signals, header.relative_to(root).as_posix(), scope.name


def check(root: pathlib.Path, paths, cap: int, allowed: dict) -> int:
    faults = []
    seen = set()
    for functions, _, header, name in classes_in(root, paths):
        key = f"{header}:{name}"
        allowance = allowed.get(key)
        if allowance is not None:
            seen.add(key)
            if functions <= cap:
                faults.append(f"{header}: {name}: {functions} public functions, within the cap of {cap}: drop its allowance")
            elif functions != allowance:
                faults.append(f"{header}: {name}: {functions} public functions where its allowance is {allowance}: "
                              + ("hand a job to a part" if functions > allowance else f"lower the allowance to {functions}"))
        elif functions > cap:
            faults.append(f"{header}: {name}: {functions} public functions, over the cap of {cap}: hand a job to a part")
    for key in sorted(set(allowed) - seen):
        faults.append(f"{key.split(':')[0]}: {key.split(':', 1)[1]}: allowed but not found: drop its allowance")
    for fault in faults:
        print(fault)
    if faults:
        print(f"public-functions: {len(faults)} fault(s)")
        return 1
    print(f"public-functions: no class over {cap} public functions beyond its allowance")
    return 0


def allowance(text: str):
    match = re.fullmatch(r"([^:=]+:[\w:]+)=(\d+)", text)
    if not match:
        raise argparse.ArgumentTypeError(f"{text!r} is not header:Class=count")
    return match.group(1), int(match.group(2))


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--over", type=int, default=40, help="print classes with more public functions than this")
    parser.add_argument("--cap", type=int, help="check: fail on a class with more public functions than this")
    parser.add_argument("--allow", type=allowance, action="append", default=[], help="header:Class=count over the cap today")
    parser.add_argument("--root", type=pathlib.Path, default=pathlib.Path(__file__).resolve().parent.parent,
                        help="the tree that paths and headers are relative to")
    parser.add_argument("paths", nargs="*", default=["viewmodels", "services"])
    arguments = parser.parse_args()

    root = arguments.root.resolve()
    if arguments.cap is not None:
        return check(root, arguments.paths, arguments.cap, dict(arguments.allow))
    rows = [row for row in classes_in(root, arguments.paths) if row[0] > arguments.over]
    for functions, signals, header, name in sorted(rows, key=lambda row: (-row[0], row[2], row[3])):
        print(f"{functions:4d}  {signals:3d}  {header}  {name}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
