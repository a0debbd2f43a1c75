#!/usr/bin/env bash
# The editor's code stands in layers, one folder each, listed below from the
# bottom up. A file may include the headers of its own layer and of the
# layers below it; an include of a layer above is a call back up, which
# becomes a hook set by the layer above (a documented function pointer) or
# moves the routine to the layer it belongs to. The few upward includes that
# keep a reason are listed in `allowed`, grouped by that reason.
#
# This fails, naming the file, the header and both layers, on any other
# upward include, on a product file outside the layer folders, and on an
# allowed include that is no longer there.
set -euo pipefail
cd "$(dirname "$0")/.."

layers=(
  engine/base        # settings, strings and memory, keycodes, the buffers, the command contract
  console/terminal   # the terminal, its description and signals, the screen output, the status row
  engine/text        # the line store, the block pool and the file slots
  console/keys       # keys from bytes: the decoder, the key table and names, the mouse, pastes
  console/dialogs    # questions, prompts, boxes, lists, the menu, file names and the browser
  engine/files       # loading, saving and keeping texts on the way out
  console/config     # the rc file, key maps, their rewriting, the key tutor
  engine/commands    # the editing commands
  engine/loop        # the key loop and start-up
)

# "file header" pairs, each an upward include that keeps its reason.
allowed=(
  # The screen shows the text where the cursor stands, and the status row
  # the state of the whole editor: they read that state (the cursor's row,
  # column and line, the horizontal offset, the edited slot, the modes, the
  # macro state, the lines below a window a dialog has shortened) from the
  # layers that own it.
  "console/terminal/display.cpp engine/text/linestore.h"
  "console/terminal/repaint.cpp engine/text/linestore.h"
  "console/terminal/screen.cpp engine/text/linestore.h"
  "console/terminal/statusrow.cpp engine/text/linestore.h"
  "console/terminal/statusrow.cpp engine/text/fileslots.h"
  "console/terminal/statusrow.cpp console/keys/keydecoder.h"
  "console/terminal/statusrow.cpp console/keys/keytable.h"
  "console/terminal/statusrow.cpp engine/commands/inlineedit.h"
  "console/terminal/statusrow.cpp engine/commands/linedraw.h"

  # The way out never loses text: an end signal, or a terminal that is
  # gone, keeps every changed text before the editor ends (keepandexit),
  # called directly rather than through a hook that could be left unset.
  "console/terminal/signals.cpp engine/files/rescue.h"
  "console/terminal/terminal.cpp engine/files/rescue.h"

  # The terminal keeps the keys in step with it: three abort keys in a row
  # stop the macros, dropping the type-ahead drops the key half read, and
  # the mouse reports go on and off with the screen.
  "console/terminal/terminal.cpp console/keys/keydecoder.h"
  "console/terminal/terminal.cpp console/keys/mouse.h"

  # A paste is never taken for keys: a key wait that a paste answers reads
  # the paste to its end and drops it.
  "console/terminal/screen.cpp console/keys/bracketedpaste.h"

  # A raw block is cut into lines by the loader's rules the first time the
  # pool hands it out.
  "engine/text/blockpool.cpp engine/files/loading.h"

  # The keys' own commands ask through the questions (the macro repeat
  # count, a key change) and record a key change in the rc file, within
  # what the key tutor's mode may change.
  "console/keys/keydecoder.cpp console/dialogs/questions.h"
  "console/keys/keytable.cpp console/dialogs/questions.h"
  "console/keys/keytable.cpp console/config/rcrewrite.h"
  "console/keys/keytable.cpp console/config/keytutor.h"

  # The prompt's row editor offers the editor's own tools on the text
  # typed: the history ring of the search, which every answer joins, the
  # calculator and the numeric conversions.
  "console/dialogs/promptinput.cpp engine/commands/search.h"
  "console/dialogs/promptinput.cpp engine/commands/calculator.h"
  "console/dialogs/promptinput.cpp engine/commands/conversions.h"

  # Lists made from the configuration: the key tutor's key set runs the
  # tutor's actions and asks for the macro and tool titles it records, the
  # Tools pull-down reads the rc file's tool lines each time it opens, and
  # the manual is found by its support file's name.
  "console/dialogs/listwindow.cpp console/config/keytutor.h"
  "console/dialogs/listwindow.cpp console/config/rcrewrite.h"
  "console/dialogs/menus.cpp console/config/keymaps.h"
  "console/dialogs/menus.cpp console/config/rcfile.h"
  "console/dialogs/manual.cpp console/config/rcfile.h"

  # The rc file's lines set what they name in the commands' own state: the
  # browser command and the accent pairs.
  "console/config/keymaps.cpp engine/commands/programs.h"
  "console/config/keymaps.cpp engine/commands/words.h"

  # A file command that changes the edited slot ends in the loop's slot
  # tails (setupslot, closetail), which lead on to the others.
  "engine/files/filecommands.cpp engine/loop/keyloop.h"
)

# The umbrella headers gather every layer for the program's main only.
umbrellas=" engine/editor.h console/console.h "

rank_of() {   # the rank of the layer whose folder holds $1, or -1
  local i
  for i in "${!layers[@]}"; do
    case "$1" in "${layers[$i]}"/*) echo "$i"; return ;; esac
  done
  echo -1
}

declare -A allow used
for pair in "${allowed[@]}"; do allow["$pair"]=1; done

status=0
upward=0
while IFS= read -r file; do
  [[ "$umbrellas" == *" $file "* ]] && continue
  from=$(rank_of "$file")
  if [ "$from" -lt 0 ]; then
    echo "$file lies in no layer folder; put it into one of: ${layers[*]}" >&2
    status=1
    continue
  fi
  while IFS= read -r header; do
    to=$(rank_of "$header")
    [ "$to" -le "$from" ] && continue
    if [ -n "${allow["$file $header"]:-}" ]; then
      used["$file $header"]=1
      continue
    fi
    echo "$file includes $header: layer ${layers[$from]} reaches up to layer ${layers[$to]}" >&2
    status=1
    upward=1
  done < <(sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"((engine|console)\/[^"]*)".*/\1/p' "$file")
done < <(find engine console -type f \( -name '*.cpp' -o -name '*.h' \) | sort)

for pair in "${allowed[@]}"; do
  if [ -z "${used["$pair"]:-}" ]; then
    echo "allowed in scripts/checklayers.sh but no longer an upward include: $pair" >&2
    status=1
  fi
done
if [ "$upward" -ne 0 ]; then
  echo "An upward include calls back up: make it a hook set by the layer above, or move the routine to its layer." >&2
fi
exit "$status"
