# shellcheck shell=bash
# What several scripts here share. Sourced, never run:
#   source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
# Defines functions and the variable `wine`; changes nothing else until called.

# The cache every clone of this machine shares, outside the clone: the Windows
# libraries (scripts/windows-deps) live in its windows-deps folder. $TESSALY_CACHE,
# else $XDG_CACHE_HOME/tessaly, else ~/.cache/tessaly; the Windows toolchain file
# (cmake/toolchains/mingw-w64-x86_64.cmake) follows the same rule.
tessaly_cache() {
  if [[ -n "${TESSALY_CACHE:-}" ]]; then
    printf '%s' "$TESSALY_CACHE"
  else
    printf '%s' "${XDG_CACHE_HOME:-$HOME/.cache}/tessaly"
  fi
}

# ccache_environment ROOT
# Lets the compilations of the clone at ROOT hit ccache entries that a clone at
# another path made (CMake compiles through ccache when it is installed; the
# TESSALY_CCACHE option). With the clone as base_dir, ccache hashes the paths inside
# it relative to the build folder, and the build folders are inside the clone
# (build/<preset>), so every clone hashes the same text; a wider base_dir (the
# clone's parent, or /) would take in system headers or other projects. Without
# hash_dir, the build folder itself, which -g writes into the objects, is not
# hashed either: a hit from another clone then names that clone's build folder as
# the compilation's directory, which only a debugger reading the objects sees.
# What the caller's environment sets already stays as it is.
ccache_environment() {
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$1}
  if [[ -z "${CCACHE_HASHDIR:-}" ]]; then export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}; fi
}

# Debian's wine64 package has no /usr/bin/wine64; the `wine` wrapper only adds a
# shell between, and a hint about wine32 that no one here needs.
wine=/usr/lib/wine/wine64

# Runs a command with nothing inherited: no input, no output, no lock. A Wine
# service that inherits ctest's output pipe keeps it open, and ctest waits for it
# forever; one that inherits the lock (descriptor 9) blocks every later start.
quietly() { "$@" </dev/null >/dev/null 2>&1 9>&-; }

# A Linux path as Wine's Z: drive shows it to a Windows program.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

# wine_environment PREFIX
# Exports what every Wine start here runs with, in the prefix PREFIX.
wine_environment() {
  export WINEPREFIX=$1
  export WINEARCH=win64 WINEDEBUG=-all WINELOADER=$wine
  # Wine maps Windows file names to Linux ones in the locale's character set: under
  # LANG=C a Chinese name cannot be written at all.
  export LC_ALL=C.UTF-8
  unset WAYLAND_DISPLAY
}

# wine_prefix_take MAKE
# Takes the lock of $WINEPREFIX on descriptor 9, so that parallel tests neither make
# the prefix twice nor start its server twice, and, when the prefix was never
# finished, makes it anew by calling the function MAKE. A prefix without the stamp
# is what a start killed half-way leaves behind, so it is thrown away first. The
# lock stays held for the caller's own setup; wine_prefix_release lets it go.
wine_prefix_take() {
  mkdir -p "$(dirname "$WINEPREFIX")"
  exec 9>"$WINEPREFIX.lock"
  flock 9
  if [[ ! -f "$WINEPREFIX/.tessaly-ready" ]]; then
    rm -rf "$WINEPREFIX"
    "$1"
    touch "$WINEPREFIX/.tessaly-ready"
  fi
}

wine_prefix_release() { exec 9>&-; }

# demo_server_start PROGRAM DIRECTORY [ARGUMENT...]
# Starts the demo marketplace PROGRAM in the background with the ARGUMENTs, its
# output in DIRECTORY/demo.log, and waits until it has written DIRECTORY/links.txt,
# DIRECTORY/share-links.txt (the phone app's share links) and DIRECTORY/demo.env, whose exports (TESSALY_CONNECT_TO, TESSALY_CA_FILE) it
# then loads. Sets demo_pid for demo_server_stop. Ends the script with 1, showing
# the server's output, when the server stops or does not get that far in 30 s.
demo_server_start() {
  local program=$1 directory=$2
  shift 2
  "$program" "$@" --env-file "$directory/demo.env" --links-file "$directory/links.txt" \
    --share-links-file "$directory/share-links.txt" >"$directory/demo.log" 2>&1 &
  demo_pid=$!
  # The server writes the environment last, and each file whole under its final
  # name, so once it is there the links are too.
  for _ in $(seq 300); do
    [[ -f "$directory/demo.env" ]] && break
    kill -0 "$demo_pid" 2>/dev/null || { cat "$directory/demo.log" >&2; exit 1; }
    sleep 0.1
  done
  [[ -f "$directory/demo.env" ]] || { echo "The demo marketplace did not start." >&2; exit 1; }
  # shellcheck disable=SC1091
  source "$directory/demo.env"
}

# Stops the server demo_server_start started, if it did; safe to call from a trap
# that fires before it.
demo_server_stop() {
  if [[ -n "${demo_pid:-}" ]]; then
    kill "$demo_pid" 2>/dev/null || true
    wait "$demo_pid" 2>/dev/null || true
  fi
}
