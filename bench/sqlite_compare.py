#!/usr/bin/python3
"""SQLite doing what browse_bench does with the same addresses: the import of
addresses.csv into a table with an index for each of the address file's 26
tags, and the count of half the states (SELECT count(*) ... WHERE STATE IN
(...), answered from the index on STATE). Prints its own figures and its
peak memory.

usage: sqlite_compare.py FOLDER   (FOLDER holds addresses.csv; the database
is written there as compare.sqlite and removed at the end)
"""
import csv
import os
import resource
import sqlite3
import sys
import time

COLUMNS = ["LNAME", "FNAME", "MIDDLE", "PREFIX", "TITLE", "ORG", "STREET", "STREET2", "CITY", "STATE", "ZIP",
           "COUNTRY", "DATE", "PHONE", "PHONE2", "FAX", "EMAIL", "CODES", "USER1", "USER2", "ISDEL", "TAG", "MEMO"]
# The address file's tags, as SQLite expressions.
INDEXES = {
    "NAME": "upper(LNAME), upper(FNAME)", "LNAME": "upper(LNAME) || upper(FNAME)", "FNAME": "upper(FNAME)",
    "TITLE": "upper(TITLE)", "ORG": "upper(ORG)", "STREET": "upper(STREET)", "STREET2": "upper(STREET2)",
    "CITY": "upper(CITY || STATE)", "STATE": "STATE", "ZIP": "upper(ZIP)", "COUNTRY": "upper(COUNTRY)",
    "PHONE": "upper(PHONE)", "PHONE2": "upper(PHONE2)", "EMAIL": "upper(EMAIL)", "FAX": "upper(FAX)",
    "USER1": "upper(USER1)", "USER2": "upper(USER2)", "DATE": "upper(DATE)", "TAG": "upper(TAG)",
    "CODES": "upper(CODES)", "PREFIX": "upper(PREFIX)", "MIDDLE": "upper(MIDDLE)", "DELETED": "ISDEL",
    "STATEZIP": "upper(STATE), upper(ZIP)", "ISDEL": "ISDEL", "NOTISDEL": "ISDEL <> 'T'",
}
STATES = ("IL", "CA", "TX", "NY", "FL")


def peak_mib():
    return resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024.0


def main():
    folder = sys.argv[1]
    source = os.path.join(folder, "addresses.csv")
    path = os.path.join(folder, "compare.sqlite")
    if os.path.exists(path):
        os.remove(path)
    db = sqlite3.connect(path)
    db.execute("PRAGMA journal_mode=OFF")
    db.execute("PRAGMA synchronous=OFF")
    db.execute("CREATE TABLE addresses (%s)" % ", ".join(c + " TEXT" for c in COLUMNS))
    start = time.monotonic()
    with open(source, newline="", encoding="latin-1") as f:
        rows = (row[:len(COLUMNS)] + [""] * (len(COLUMNS) - len(row)) for row in csv.reader(f))
        db.executemany("INSERT INTO addresses VALUES (%s)" % ",".join("?" * len(COLUMNS)), rows)
    db.commit()
    loaded = time.monotonic() - start
    for name, expression in INDEXES.items():
        db.execute("CREATE INDEX i_%s ON addresses (%s)" % (name, expression))
    db.commit()
    imported = time.monotonic() - start
    count = db.execute("SELECT count(*) FROM addresses").fetchone()[0]
    print("sqlite: %d records" % count)
    print("sqlite import, rows then 26 indexes   %7.3f s (rows %.3f s)" % (imported, loaded))
    query = "SELECT count(*) FROM addresses WHERE STATE IN (%s)" % ",".join("?" * len(STATES))
    plan = " ".join(str(r[-1]) for r in db.execute("EXPLAIN QUERY PLAN " + query, STATES))
    for run in range(3):
        start = time.monotonic()
        matches = db.execute(query, STATES).fetchone()[0]
        print("sqlite filter of half the states      %7.3f s (%d rows, run %d)" % (time.monotonic() - start, matches,
                                                                                run + 1))
    print("sqlite plan: %s" % plan)
    print("sqlite peak memory                    %7.1f MiB" % peak_mib())
    db.close()
    os.remove(path)


if __name__ == "__main__":
    main()
