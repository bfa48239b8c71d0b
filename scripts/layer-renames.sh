#!/usr/bin/env bash
# One-time tree migration, to be run once and then removed: names and folders that tell the truth,
# applied mechanically.
# Run at the top of a Nilgo worktree (after merging every branch); running it again changes nothing.
#
#  1. Include paths name their layer: every #include "X/..." that resolves to a file under one of
#     the layer folders (core/, app/, qtprint/, cli/) becomes "<layer>/X/..."; an include whose
#     file moved is found again by its file name. CMake's include roots become the top folder.
#  2. File and class renames: a model and its window in the same words, the documented
#     class names, no duplicate selection-mode ids, clip-data tests in their own file, the BMP
#     test fixture named for what it is.
#
# Generic rules only, so the branches merged before it are covered as well; what it cannot
# decide it prints as "UNRESOLVED" and leaves alone.
set -euo pipefail

[ -f CMakeLists.txt ] && [ -d core ] && [ -d app ] || {
  echo "run this at the top of a Nilgo worktree" >&2
  exit 1
}

python3 - <<'PY'
import os, re, subprocess, sys

LAYERS = [d for d in ("core", "app", "qtprint", "cli") if os.path.isdir(d)]
SOURCE_DIRS = [d for d in ("core", "app", "qtprint", "cli", "tests", "bench", "fuzz") if os.path.isdir(d)]
SOURCE_EXT = (".h", ".hpp", ".cpp", ".cc")

def sources():
    for top in SOURCE_DIRS:
        for root, dirs, files in os.walk(top):
            dirs[:] = [d for d in dirs if d not in ("build", ".git")]
            for f in files:
                if f.endswith(SOURCE_EXT):
                    yield os.path.join(root, f)

def cmake_files():
    for top in ["."] + SOURCE_DIRS:
        for root, dirs, files in os.walk(top):
            dirs[:] = [d for d in dirs if not d.startswith("build") and d != ".git"]
            for f in files:
                if f == "CMakeLists.txt" or f.endswith(".cmake"):
                    yield os.path.join(root, f)
            if top == ".":
                break

def rewrite(path, fn):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    new = fn(text)
    if new != text:
        with open(path, "w", encoding="utf-8") as f:
            f.write(new)

# --- 2. include paths that name their layer ---------------------------------------------------
by_name = {}
for layer in LAYERS:
    for root, dirs, files in os.walk(layer):
        for f in files:
            if f.endswith((".h", ".hpp")):
                by_name.setdefault(f, []).append(os.path.join(root, f))

unresolved = []
inc_re = re.compile(r'^(\s*#\s*include\s+")([^"]+)(")', re.M)

def layer_of(path):
    top = path.split(os.sep)[0]
    return top if top in LAYERS else None

def resolve(including, target):
    if target.startswith(".") or target.startswith("/"):
        return target
    here = os.path.dirname(including)
    first = target.split("/")[0]
    if first in LAYERS and os.path.exists(target):
        return target  # already names its layer
    if "/" not in target:
        if os.path.exists(os.path.join(here, target)):
            return target  # beside the including file
        found = [p for p in by_name.get(target, []) if layer_of(p) in ("cli", "qtprint")]
        return found[0].replace(os.sep, "/") if len(found) == 1 else target
    candidates = [l + "/" + target for l in LAYERS if os.path.exists(os.path.join(l, target))]
    if len(candidates) > 1:
        own = layer_of(including)
        candidates = [c for c in candidates if c.startswith((own or "core") + "/")] or candidates
    if len(candidates) == 1:
        return candidates[0]
    # The file moved (or was renamed with its folder): find it by its name.
    base = os.path.basename(target)
    found = by_name.get(base, [])
    if len(found) > 1:
        tail = "/".join(target.split("/")[-2:])
        found = [p for p in found if p.replace(os.sep, "/").endswith(tail)] or found
    if len(found) > 1:
        own = layer_of(including)
        found = [p for p in found if layer_of(p) == own] or found
    if len(found) == 1:
        return found[0].replace(os.sep, "/")
    if target.endswith((".h", ".hpp")) and first not in ("gtest", "benchmark"):
        unresolved.append(f"{including}: {target}")
    return target

for path in sources():
    rewrite(path, lambda text, path=path: inc_re.sub(
        lambda m: m.group(1) + resolve(path, m.group(2)) + m.group(3), text))

# --- 3. files renamed, after every include names its layer (so the renamed window's header
# never becomes ambiguous with the core model of the same words) ---------------------------
FILE_RENAMES = {
    "app/print/coding_range_dialog": "app/print/coded_map_range_dialog",
    "app/dialogs/coded_map_page": "app/dialogs/coded_map_settings_page",
    "app/dialogs/dimensions_window": "app/dialogs/dimensions_dialog",
}
for old, new in FILE_RENAMES.items():
    for ext in (".h", ".cpp"):
        if os.path.exists(old + ext) and not os.path.exists(new + ext):
            subprocess.run(["git", "mv", old + ext, new + ext], check=True)
moved = {old + ".h": new + ".h" for old, new in FILE_RENAMES.items()}
def follow_moves(text):
    for old, new in moved.items():
        text = text.replace('#include "%s"' % old, '#include "%s"' % new)
    return text
for path in sources():
    rewrite(path, follow_moves)

# --- 1a. names inside the sources ---------------------------------------------------------------
# Whole words only, so CDlgGradient is never renamed twice.
WORDS = {
    # the documented class names for the colour-properties dialog and the spectrum box
    "ColorPropertiesDialog": "CDlgColorProperties",
    "SpectrumPane": "CDlgGradient",
    # the windows of the coded map's dialogs take their core model's words
    "CodingRangeDialog": "CDlgCodingSettingWindow",
    "CodedMapSettingsPage": "CDlgSettingKodbandiPage",
    # the shell's selection-mode ids are the core's
    "kCtlSelectionModeA": "kSelectionReplace",
    "kCtlSelectionModeB": "kSelectionAdd",
    # the test fixture that describes the parts of a BMP file to build
    "BmpSpec": "BmpFileParts",
}
word_re = re.compile(r"\b(" + "|".join(map(re.escape, WORDS)) + r")\b")

def rename_words(text):
    return word_re.sub(lambda m: WORDS[m.group(1)], text)

for path in sources():
    rewrite(path, rename_words)

# The selection-mode ids now come from core alone: drop the shell's duplicate entries (after
# the word renames they read as kSelectionReplace/kSelectionAdd inside the shell's enum).
def drop_duplicate_ids(text):
    return re.sub(r"\n[ \t]*kSelection(?:Replace|Add)[ \t]*=[ \t]*\d+,[^\n]*", "", text)
if os.path.exists("app/shell/command_ids.h"):
    rewrite("app/shell/command_ids.h", drop_duplicate_ids)

# --- 1b. clip-data tests in their own file ---------------------------------------------------
def split_top_level(body):
    """Top-level items of a namespace body: (text, is_block) pieces split at depth 0."""
    items, depth, start, i = [], 0, 0, 0
    while i < len(body):
        c = body[i]
        if body.startswith("//", i):
            j = body.find("\n", i)
            i = len(body) if j < 0 else j
            continue
        if c == '"' or c == "'":
            j = i + 1
            while j < len(body) and body[j] != c:
                j += 2 if body[j] == "\\" else 1
            i = j + 1
            continue
        if c == "{":
            depth += 1
        elif c == "}":
            depth -= 1
            if depth == 0:
                # an item ends at its closing brace (and a following ';' if any)
                j = i + 1
                if j < len(body) and body[j] == ";":
                    j += 1
                items.append(body[start:j])
                start = j
        elif c == ";" and depth == 0:
            items.append(body[start:i + 1])
            start = i + 1
        i += 1
    items.append(body[start:])
    return items

src, dst = "tests/core/floating_layer_test.cpp", "tests/core/clip_data_test.cpp"
if os.path.exists(src) and not os.path.exists(dst):
    text = open(src, encoding="utf-8").read()
    open_ns = text.index("namespace {\n") + len("namespace {\n")
    close_ns = text.rindex("}  // namespace\n}  // namespace nilgo")
    head, body, tail = text[:open_ns], text[open_ns:close_ns], text[close_ns:]
    items = split_top_level(body)
    moved = [it for it in items if re.search(r"TEST\(ClipDataTest\b", it)]
    kept = [it for it in items if it not in moved]
    # Helpers: a function used only by moved tests moves with them; one both files use is
    # defined in each (test helpers of a few lines).
    def name_of(it):
        code = re.sub(r"//[^\n]*", "", it)
        if "TEST(" in code or "TEST_F(" in code:
            return None
        m = re.search(r"^[ \t]*[\w:<>,\*& \t]+?[ \t&\*](\w+)\s*\([^;{]*\)\s*\{", code, re.M)
        return m.group(1) if m else None
    for it in list(kept):
        name = name_of(it)
        if not name:
            continue
        used_moved = any(re.search(r"\b%s\s*\(" % name, m) for m in moved)
        used_kept = any(re.search(r"\b%s\s*\(" % name, k) for k in kept if k is not it)
        if used_moved and not used_kept:
            kept.remove(it)
            moved.insert(0, it)
    shared = [it for it in kept if name_of(it) and any(re.search(r"\b%s\s*\(" % name_of(it), m) for m in moved)]
    constants = [it for it in kept if re.match(r"\s*(constexpr|using)\b", it)]
    if moved:
        # The new file tests clip_data first; floating_layer stays included for paste and merge.
        fl = '#include "core/edit/floating_layer.h"' if "core/edit/floating_layer.h" in head else '#include "edit/floating_layer.h"'
        cd = fl.replace("floating_layer", "clip_data")
        new_head = head.replace(fl, "\0", 1).replace(cd, fl, 1).replace("\0", cd, 1)
        new_head = "// Copy's image and the clipboard's bitmap form: what a copy marks transparent and what a\n// bitmap from another program reads as.\n" + new_head
        out = new_head + "\n" + "".join(constants + shared + moved).lstrip("\n") + "\n\n" + tail
        open(dst, "w", encoding="utf-8").write(out)
        open(src, "w", encoding="utf-8").write(head + "".join(kept) + tail)
        subprocess.run(["git", "add", dst, src], check=True)


# Each run of quoted includes stays sorted now that their names changed.
def sort_include_runs(text):
    lines = text.split("\n")
    out, run = [], []
    def flush():
        out.extend(sorted(run))
        run.clear()
    for line in lines:
        if line.startswith('#include "'):
            run.append(line)
        else:
            flush()
            out.append(line)
    flush()
    return "\n".join(out)
for path in sources():
    rewrite(path, sort_include_runs)

# The folder notes name files and classes too.
DOC_WORDS = dict(WORDS)
DOC_WORDS.update({"coding_range_dialog": "coded_map_range_dialog",
                  "coded_map_page": "coded_map_settings_page",
                  "dimensions_window": "dimensions_dialog"})
doc_re = re.compile(r"\b(" + "|".join(map(re.escape, DOC_WORDS)) + r")\b")
for top in SOURCE_DIRS:
    for root, dirs, files in os.walk(top):
        for f in files:
            if f.endswith(".md"):
                rewrite(os.path.join(root, f), lambda t: doc_re.sub(lambda m: DOC_WORDS[m.group(1)], t))

# CMake: the include root of every layer library is the top folder, so "core/…" and "app/…"
# resolve and a bare "colorcard/…" no longer does.
def top_include_root(text):
    def fix_block(m):
        block = m.group(0)
        # A layer's own folder as its root becomes the top folder; any other path stays.
        block = re.sub(r"\$\{CMAKE_CURRENT_SOURCE_DIR\}(?![/\w])", "${PROJECT_SOURCE_DIR}", block)
        block = re.sub(r"\$\{CMAKE_SOURCE_DIR\}/(?:core|app|cli|qtprint)\b", "${PROJECT_SOURCE_DIR}", block)
        block = re.sub(r"\$\{CMAKE_SOURCE_DIR\}(?=[\s)])", "${PROJECT_SOURCE_DIR}", block)
        # one root once per visibility keyword
        parts = re.split(r"(\b(?:PUBLIC|PRIVATE|INTERFACE)\b)", block)
        seen, out = set(), []
        for p in parts:
            if p in ("PUBLIC", "PRIVATE", "INTERFACE"):
                out.append(p)
                continue
            if "${PROJECT_SOURCE_DIR}" in p and "target_include_directories" not in p:
                if "${PROJECT_SOURCE_DIR}" in seen:
                    p = p.replace("${PROJECT_SOURCE_DIR}", "")
                    if out and out[-1] in ("PUBLIC", "PRIVATE", "INTERFACE") and not p.strip(" \n)"):
                        out.pop()
                seen.add("${PROJECT_SOURCE_DIR}")
            out.append(p)
        block = "".join(out)
        return re.sub(r"[ \t]*\n[ \t]*\)", ")", re.sub(r"\n\s*\n", "\n", block))
    return re.sub(r"target_include_directories\([^)]*\)", fix_block, text)

for path in cmake_files():
    if path.startswith(("./core", "./app", "./cli", "./qtprint", "core", "app", "cli", "qtprint")):
        rewrite(path, top_include_root)

if unresolved:
    print("UNRESOLVED includes (left as they were):")
    for u in unresolved:
        print("  " + u)
PY

echo "renames applied"
