#!/bin/sh
# Run after the build: reads the headers every object of the tree was compiled with, as the
# compiler reported them to Ninja (so an include written through a macro, or of a header in a
# folder the build files never name, counts as well), and fails naming the target and the header
# when one includes a header of a folder listed after its own, or of no listed folder, or when a
# logic library includes a window header (a ui/ folder, the window toolkit). A program may include
# the test helpers, and what they include, wherever its folder stands.
# Usage: built_includes.sh <list written by horalux_write_built_list> <ninja> <build folder>
set -eu
list=$1
ninja=$2
build=$(cd "$3" && pwd)

"$ninja" -C "$build" -t deps | awk -v build="$build" '
  function normal(path,    n, parts, out, i, k) {
    if (path !~ /^\//)
      path = build "/" path
    n = split(path, parts, "/")
    k = 0
    for (i = 1; i <= n; ++i) {
      if (parts[i] == "" || parts[i] == ".")
        continue
      if (parts[i] == "..") { if (k > 0) --k; continue }
      out[++k] = parts[i]
    }
    path = ""
    for (i = 1; i <= k; ++i)
      path = path "/" out[i]
    return path
  }
  # The listed folder that holds a path under the root (the longest that matches), or "".
  function folder_of(rel,    best, f) {
    best = ""
    for (f in place)
      if ((rel == f || index(rel, f "/") == 1) && length(f) > length(best))
        best = f
    return best
  }
  FILENAME == ARGV[1] {
    if ($1 == "root") root = normal($2)
    else if ($1 == "folder") { place[$3] = $2 + 0; name[$2 + 0] = $3 }
    else if ($1 == "target") { floor[$2] = $3 + 0; kind[$2] = $4; objects[$2] = $5 }
    else if ($1 == "toolkit_headers") toolkit[normal($2)] = 1
    else if ($1 == "helpers") helpers[$2] = 1
    next
  }
  # A program may read what the test helpers read, as it may link them wherever its folder stands.
  !started {
    started = 1
    helper_floor = -1
    for (h in helpers)
      if (place[h] > helper_floor)
        helper_floor = place[h]
  }
  /^[^ ]/ {
    # "<object>: #deps N, deps mtime M (VALID)": the target whose object folder holds it.
    object = $1
    sub(/:$/, "", object)
    target = ""
    longest = 0
    for (t in objects)
      if (index(object, objects[t]) == 1 && length(objects[t]) > longest) {
        target = t
        longest = length(objects[t])
      }
    next
  }
  target != "" && NF == 1 {
    header = normal($1)
    if (kind[target] == "logic") {
      for (dir in toolkit)
        if (index(header, dir "/") == 1)
          fault[target ": " header " (the window toolkit)"] = 1
    }
    if (index(header, root "/") != 1 || index(header, normal(build) "/") == 1)
      next
    rel = substr(header, length(root) + 2)
    f = folder_of(rel)
    if (f == "")
      fault[target " (" name[floor[target]] "): " rel " (in no listed folder)"] = 1
    else if (place[f] > floor[target] && !(kind[target] == "program" && place[f] <= helper_floor))
      fault[target " (" name[floor[target]] "): " rel " (" f ", listed after " name[floor[target]] ")"] = 1
    if (kind[target] == "logic" && rel ~ /(^|\/)ui\//)
      fault[target ": " rel " (a window header)"] = 1
  }
  END {
    n = 0
    for (line in fault)
      sorted[++n] = line
    if (n == 0) {
      print "Every object includes only headers of its own folder or of folders listed before it."
      exit 0
    }
    # A few lines: a plain insertion sort keeps the report in a stable order.
    for (i = 2; i <= n; ++i)
      for (j = i; j > 1 && sorted[j - 1] > sorted[j]; --j) { s = sorted[j]; sorted[j] = sorted[j - 1]; sorted[j - 1] = s }
    print "Sources include headers the floor plan of HORALUX_FOLDERS does not let them read (move the shared part"
    print "down, the window code to a *_ui library):"
    for (i = 1; i <= n; ++i)
      print "    " sorted[i]
    exit 1
  }' "$list" -
