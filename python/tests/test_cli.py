"""The module and talvenor-cli agree: the same verdicts, fields and values on
a corpus the command line made, and the same numbers for a seed."""

import csv
import io
import json
import subprocess

import pandas
import pytest

import talvenor


def run(cli, *arguments, input=None):
    result = subprocess.run([cli, *arguments], input=input, capture_output=True, text=True)
    assert result.returncode in (0, 1), result.stderr
    return result.stdout


def generated_ids(cli, *arguments):
    """The id column of talvenor-cli generate's CSV."""
    return [row["id"] for row in csv.DictReader(io.StringIO(
        run(cli, "generate", "--format", "csv", *arguments)))]


@pytest.fixture(scope="module")
def corpus(cli):
    """Numbers of every kind from the command line, a share spoiled for every
    reason, some in lower case, with full-width and other non-ASCII text."""
    lines = []
    for kind in ("national", "resident", "resident-old"):
        lines += generated_ids(cli, "-n", "4000", "--kind", kind, "--invalid", "30%",
                               "--seed", "5")
    lines += [line.lower() for line in lines[::9]]
    lines += ["Ａ123456789", "A１23456789", "臺北市A123456789", "A12345678\u00e9", "\u00e9" * 10]
    return lines


def test_every_report_of_verify_is_the_module_check(cli, corpus):
    reports = [json.loads(line) for line in
               run(cli, "verify", "--format", "jsonl", input="\n".join(corpus) + "\n").splitlines()]
    assert len(reports) == len(corpus)
    rows = talvenor.check_many(corpus).to_dict("records")
    for text, report, row in zip(corpus, reports, rows):
        assert report.pop("line") and report.pop("input") == text
        assert talvenor.check(text).as_dict() == report
        assert talvenor.is_valid(text) is report["valid"]
        row = {key: None if pandas.isna(value) else value for key, value in row.items()}
        # The frame's notes: joined with "," as in the CSV, NA for none.
        assert row == {**report, "notes": ",".join(report["notes"]) or None}
    assert {report["reason"] for report in reports} == {
        "ok", "empty", "wrong-length", "bad-letter", "bad-form", "impossible-second",
        "bad-checksum"}
    assert {report["kind"] for report in reports} == {"national", "resident", "resident-old",
                                                      None}


def test_the_summary_counts_are_those_of_check_many(cli, corpus):
    summary = run(cli, "verify", "--summary", "--format", "csv", input="\n".join(corpus) + "\n")
    frame = talvenor.check_many(corpus)
    counts = {group: frame[column].value_counts() for group, column in
              (("reason", "reason"), ("kind", "kind"), ("place", "letter"))}
    checked = 0
    for group, name, count in csv.reader(io.StringIO(summary)):
        if group in counts:
            assert counts[group].get(name, 0) == int(count), (group, name)
            checked += 1
    assert checked >= 7 + 3 + 22


OPTIONS = [
    dict(),
    dict(kind="resident", gender="female", unique=True),
    dict(kind="resident-old", category="foreign", place=["A", "臺中市"]),
    dict(kind="national", place="新竹縣", gender="male", invalid=0.25),
    dict(kind="resident", category="mainland", unique=True, invalid="10%"),
]


@pytest.mark.parametrize("options", OPTIONS, ids=[str(o) for o in OPTIONS])
def test_a_seed_gives_the_command_lines_numbers(cli, options):
    arguments = ["-n", "2000", "--seed", "18446744073709551615"]
    for name, value in options.items():
        for one in (value if isinstance(value, list) else [value]):
            if value is True:
                arguments.append(f"--{name}")
            else:
                arguments += [f"--{name}", f"{value * 100:g}%" if isinstance(value, float)
                              else str(one)]
    assert talvenor.generate(2000, seed=2**64 - 1, **options) == generated_ids(cli, *arguments)


SCAN_TEXT = (
    "客戶：王小明，身分證 A123456789，電話 0912-345-678\n"
    "備用 Ｆ９１２３４５６７８ 與 a123-456-788、L 812345678\n"
    "No number here; ID number: B123456789 or XB123456789\n"
)


def test_scan_and_mask_are_those_of_the_command_line(cli):
    reports = [json.loads(line) for line in
               run(cli, "scan", "--all", "--format", "jsonl", input=SCAN_TEXT).splitlines()]
    finds = talvenor.scan(SCAN_TEXT, all=True)
    assert len(finds) == len(reports) >= 3
    encoded = SCAN_TEXT.encode()
    for find, report in zip(finds, reports):
        # The command line counts bytes, the module characters of the str.
        assert find.offset == len(encoded[:report.pop("offset")].decode())
        assert find.length == len(report.pop("found"))
        report.pop("length")
        # The command line also says which file and where in it.
        report.pop("file")
        report.pop("where")
        assert {**find._asdict(), "offset": None, "length": None, "found": None} == {
            **report, "offset": None, "length": None, "found": None}
    for keep in ("3,3", "2,2", "0,4"):
        assert talvenor.mask(SCAN_TEXT, keep=keep) == run(
            cli, "scan", "--mask", "--mask-keep", keep, input=SCAN_TEXT)
