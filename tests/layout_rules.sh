#!/usr/bin/env bash
# The layers' dependency rules: core and print never reach for widgets, core
# never for painting, and windows never write SQL.
set -u
root=$1
fail=0
check() {
  local what=$1 pattern=$2 dir=$3
  hits=$(grep -rnE "$pattern" "$root/$dir" --include='*.cpp' --include='*.h' 2>/dev/null)
  if [ -n "$hits" ]; then
    echo "$what:"; echo "$hits"; fail=1
  fi
}
check "Widgets in core" '#include <Q(Widget|Dialog|MainWindow|Application|MessageBox|TableView|PushButton|Label)>|QtWidgets' src/core
check "Widgets in print" '#include <Q(Widget|Dialog|MainWindow|Application|MessageBox|TableView|PushButton|Label)>|QtWidgets' src/print
check "Painting in core" '#include <Q(Painter|Font|Image|Pixmap|Color|GuiApplication)>|QtGui' src/core
check "SQL in windows" '#include <QSql(Query|Database)>|QSqlQuery\b' src/gui
exit $fail
