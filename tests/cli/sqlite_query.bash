# Sourced by the command-line tests: sql FILE STATEMENT reads (select) or
# writes the embedded database as a user's own tool would, with a stand-in
# for the program's Polish collation.
sql_file() { /usr/bin/python3 -c '
import sqlite3, sys
c = sqlite3.connect(sys.argv[1])
c.create_collation("PL", lambda a, b: (a.lower() > b.lower()) - (a.lower() < b.lower()))
rows = c.execute(sys.argv[2]).fetchall() if sys.argv[2].lstrip().startswith("select") else c.executescript(sys.argv[2])
if isinstance(rows, list):
    print("\n".join("|".join("" if v is None else str(v) for v in r) for r in rows))
c.commit()' "$1" "$2"; }
