#!/usr/bin/env bash
# The checks of the source itself: every C++ file laid out as .clang-format says, and
# clang-tidy's checks (.clang-tidy) clean over what ships and its tools: src/, platform/, companion/, tools/.
# Uses the compile commands of a native build of its own in build/lint.
set -euo pipefail
cd "$(dirname "$0")/.."

git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format-14 --dry-run -Werror
echo "clang-format: $(git ls-files '*.cpp' '*.h' | wc -l) files in layout"

cmake -S . -B build/lint -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DDWINDLER_TESTS=OFF >/dev/null
# Generated headers (version.h, the message tables) must exist before clang-tidy reads the sources.
cmake --build build/lint --target dwindler_core dwindler_messages >/dev/null
# The settings window's Win32 part builds only for Windows, so a native build has no commands for it.
win32_only=(':!tools/settings/main.cpp' ':!tools/settings/window.cpp' ':!tools/settings/figures.cpp'
  ':!tools/settings/rows_pane.cpp' ':!tools/settings/controls.cpp' ':!tools/settings/window_sizes.cpp'
  ':!tools/settings/window_show.cpp' ':!tools/settings/fonts.cpp' ':!tools/settings/game_folder_row.cpp'
  ':!tools/settings/plugin_change.cpp' ':!tools/settings/look_around.cpp' ':!tools/settings/help_copy.cpp'
  ':!tools/settings/picture_window.cpp'
  ':!tools/settings/repair_dialog.cpp' ':!tools/settings/accessibility.cpp')
sources=$(git ls-files 'src/*.cpp' 'platform/*.cpp' 'companion/*.cpp' 'tools/*.cpp' "${win32_only[@]}")
printf '%s\n' $sources | xargs -P "$(nproc)" -n 4 clang-tidy-14 -p build/lint --quiet 2> >(grep -v 'warnings generated' >&2)
echo "clang-tidy: $(wc -w <<<"$sources") files clean"
