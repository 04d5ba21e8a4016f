#!/usr/bin/env bash
# The installed game, tried as a player's machine would have it: installed
# into a scratch prefix, played headless from another folder through
# `vemar` (an adventurer called forth and saved with Q, then resumed with
# J), with the saves in the player's data folder and not one file of the
# installed tree changed; a run recorded and played back with --record and
# --replay. Then the same from the Debian package, unpacked.
#
# Usage: tests/install_test.sh BUILD_DIR
# (VEMAR_KEEP_INSTALL=1 keeps the scratch folder to look at afterwards.)
set -euo pipefail
build="$(cd "$1" && pwd)"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/vemar-install-XXXXXX")"
[ -n "${VEMAR_KEEP_INSTALL:-}" ] || trap 'rm -rf "$scratch"' EXIT

fail() {
  echo "install test: $*" >&2
  exit 1
}

# What a tree holds, with sizes and times, to see that nothing changed.
listing() { (cd "$1" && find . -printf '%p %y %s %m %T@\n' | sort); }

# Plays a headless run of `vemar` in PREFIX from a folder of its own, as a
# player whose folders all lie in the scratch folder. KEYS "" types none (a
# replay brings its own); a run.txt there (a recording) may stay.
#   play PREFIX NAME KEYS [VEMAR_ARGS...]
play() {
  local prefix=$1 name=$2 keys=$3
  shift 3
  local home="$scratch/home-$(basename "$prefix")"
  local here="$scratch/elsewhere-$name"
  mkdir -p "$home" "$here"
  local script=()
  if [ -n "$keys" ]; then
    printf '%s' "$keys" > "$here/keys.txt"
    script=(VEMAR_KEYS="$here/keys.txt")
  fi
  (
    cd "$here"
    env -u XDG_DATA_HOME -u XDG_CONFIG_HOME -u XDG_STATE_HOME -u VEMAR_CONFIG \
      -u VEMAR_KEYS -u VEMAR_KEYS_AT -u VEMAR_INTRO -u VEMAR_FULLSCREEN -u VEMAR_WINDOW \
      -u VEMAR_RECORD -u VEMAR_RECORD_AT -u VEMAR_REPLAY -u VEMAR_REPLAY_AT \
      HOME="$home" XDG_RUNTIME_DIR="$scratch/runtime" \
      VEMAR_DISPLAY=headless VEMAR_SEED=7 "${script[@]}" \
      VEMAR_TRANSCRIPT="$here/transcript.txt" VEMAR_STATE="$here/state.txt" \
      "$prefix/bin/vemar" "$@" > "$here/stdout.txt" 2> "$here/stderr.txt"
  ) || fail "$name: vemar ended with $? ($(cat "$here/stderr.txt"))"
  # Nothing but the run's own records lands in the folder it was started from.
  local left want
  left="$(cd "$here" && ls | tr '\n' ' ')"
  want="${keys:+keys.txt }"
  if [ -e "$here/run.txt" ]; then want+="run.txt "; fi
  want+="state.txt stderr.txt stdout.txt transcript.txt "
  [ "$left" = "$want" ] || fail "$name: files left where vemar was started: $left"
}

# A new adventurer called Bob, saved at once on the world map; then Esc.
create_keys='<Wait 120>xcBOB<Enter>xq<Esc>'
# Journey onward with the saved one, one step north, then Esc.
resume_keys='<Wait 120>xj<Up><Esc>'

# Plays both runs on PREFIX and checks where everything went.
check_tree() {
  local prefix=$1
  local home="$scratch/home-$(basename "$prefix")"
  local saves="$home/.local/share/vemar"
  local before
  before="$(listing "$prefix")"

  play "$prefix" create "$create_keys"
  grep -q "Quit and save" "$scratch/elsewhere-create/transcript.txt" ||
    fail "$prefix: the new adventurer was not saved"
  [ -f "$saves/persona.dat" ] || fail "$prefix: no persona.dat in $saves"
  [ ! -e "$saves/link.dat" ] || fail "$prefix: the game left link.dat behind"
  grep -q "^Bob" "$saves/persona.dat" || fail "$prefix: the save is not Bob's"

  # The save's last line is its turn count; the journey on counts two more
  # (the first turn, and the step north).
  local saved
  saved="$(tail -n 1 "$saves/persona.dat" | tr -d ' \r')"
  [ "$saved" -gt 0 ] || fail "$prefix: the save counts no turn"
  play "$prefix" resume "$resume_keys"
  grep -q "^adventurerName Bob$" "$scratch/elsewhere-resume/state.txt" ||
    fail "$prefix: J did not bring Bob back"
  grep -q "^turnCount $((saved + 2))$" "$scratch/elsewhere-resume/state.txt" ||
    fail "$prefix: Bob did not go on from his save"

  # No settings were read or written by a headless run, nor any mark.
  [ ! -e "$home/.config/vemar" ] || fail "$prefix: a headless run wrote settings"
  [ ! -e "$home/.local/state/vemar" ] || fail "$prefix: a headless run wrote its state"

  [ "$(listing "$prefix")" = "$before" ] || {
    diff <(echo "$before") <(listing "$prefix") >&2 || true
    fail "$prefix: the installed tree changed"
  }
}

# ---- cmake --install into a prefix --------------------------------------------
prefix="$scratch/prefix"
cmake --install "$build" --prefix "$prefix" > /dev/null
for f in bin/vemar libexec/vemar/launcher libexec/vemar/VEMARCNJ libexec/vemar/roler \
  share/vemar/vemar.FNT share/vemar/title.dat share/vemar/place0.dat share/vemar/place1.cit \
  share/vemar/landmus.song share/man/man6/vemar.6 share/doc/vemar/manual.md \
  share/applications/io.github.vemar.Vemar.desktop \
  share/metainfo/io.github.vemar.Vemar.metainfo.xml \
  share/icons/hicolor/64x64/apps/io.github.vemar.Vemar.png; do
  [ -e "$prefix/$f" ] || fail "cmake --install left out $f"
done
[ -z "$(find "$prefix/share/vemar" -name 'persona.dat*' -o -name 'link.dat*')" ] ||
  fail "a save was installed with the data"
"$prefix/bin/vemar" --version | grep -q "^vemar 1.0.2$" || fail "vemar --version"
"$prefix/bin/vemar" --help | grep -q "Esc" || fail "vemar --help shows no keys"
check_tree "$prefix"

# A save folder of the player's choosing.
play "$prefix" chosen "$create_keys" --save-dir "$scratch/chosen"
[ -f "$scratch/chosen/persona.dat" ] || fail "--save-dir: no persona.dat in the chosen folder"

# A run recorded with --record, its file named from the folder vemar was
# started in (not the saves' folder it starts the game in), and played back
# with --replay from the same start (no adventurer): the same end.
play "$prefix" record "$create_keys" --save-dir "$scratch/recorded" --record run.txt
[ -f "$scratch/elsewhere-record/run.txt" ] || fail "--record: no run.txt where vemar was started"
head -n 1 "$scratch/elsewhere-record/run.txt" | grep -qx "vemar-run 1" ||
  fail "--record: run.txt is no recording"
mkdir -p "$scratch/elsewhere-replay"
cp "$scratch/elsewhere-record/run.txt" "$scratch/elsewhere-replay/"
play "$prefix" replay "" --save-dir "$scratch/replayed" --replay run.txt
for f in transcript.txt state.txt; do
  cmp -s "$scratch/elsewhere-record/$f" "$scratch/elsewhere-replay/$f" ||
    fail "--replay: the $f differs from the recorded run's"
done
cmp -s "$scratch/recorded/persona.dat" "$scratch/replayed/persona.dat" ||
  fail "--replay: the adventurer saved differs from the recorded run's"

# ---- the Debian package ---------------------------------------------------------
if command -v dpkg-deb > /dev/null && command -v cpack > /dev/null; then
  (cd "$scratch" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/deb" \
    > "$scratch/cpack.txt" 2>&1) || {
    cat "$scratch/cpack.txt" >&2
    fail "cpack -G DEB failed"
  }
  deb="$(ls "$scratch"/deb/vemar_*.deb)"
  contents="$(dpkg-deb -c "$deb" | awk '{print $6}')"
  for f in ./usr/bin/vemar ./usr/libexec/vemar/launcher ./usr/libexec/vemar/VEMARCNJ \
    ./usr/libexec/vemar/roler ./usr/share/vemar/vemar.FNT ./usr/share/vemar/wiz.song \
    ./usr/share/man/man6/vemar.6 ./usr/share/applications/io.github.vemar.Vemar.desktop; do
    grep -qx "$f" <<< "$contents" || fail "the package lacks $f"
  done
  depends="$(dpkg-deb -f "$deb" Depends)"
  for lib in libsdl2 libpng libadplug; do
    grep -q "$lib" <<< "$depends" || fail "the package does not depend on $lib ($depends)"
  done
  [ "$(dpkg-deb -f "$deb" Package)" = vemar ] || fail "the package is not named vemar"
  dpkg-deb -x "$deb" "$scratch/unpacked"
  check_tree "$scratch/unpacked/usr"
fi
echo "install test: installed and packaged game played from elsewhere, saves in the player's folder"
