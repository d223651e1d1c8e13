"""normalise, scan and mask, one text at a time and through the accessor."""

import pandas
import pytest

import talvenor
import talvenor.pandas  # noqa: F401
from conftest import with_check_digit

NATIONAL = with_check_digit("A12345678")
BAD = NATIONAL[:9] + str((int(NATIONAL[9]) + 1) % 10)
FULL_WIDTH = "".join(chr(ord(c) + 0xFEE0) for c in NATIONAL)


@pytest.mark.parametrize("text, expected", [
    (NATIONAL.lower(), NATIONAL),
    (f"  {NATIONAL[:4]}-{NATIONAL[4:7]} {NATIONAL[7:]}\t", NATIONAL),
    (FULL_WIDTH, NATIONAL),
    ("\u3000" + NATIONAL + "\u200b", NATIONAL),
    ("身分證", "身分證"),
    ("", ""),
])
def test_normalise(text, expected):
    assert talvenor.normalise(text) == expected
    assert talvenor.check(talvenor.normalise(text)).valid == (expected == NATIONAL)


TEXT = f"客戶資料\n身分證：{NATIONAL}，備用 {FULL_WIDTH[:4]}-{FULL_WIDTH[4:7]}-{FULL_WIDTH[7:]}\n錯的 {BAD} 與 X{NATIONAL}"


def test_scan_finds_with_their_places_in_the_text():
    finds = talvenor.scan(TEXT)
    assert [(f.line, f.id, f.valid, f.confidence) for f in finds] == [
        (2, NATIONAL, True, "high"), (2, NATIONAL, True, "high")]
    for find in finds:
        # Offsets count characters of the str, so slicing gives the find.
        assert TEXT[find.offset:find.offset + find.length] == find.found
        line = TEXT.split("\n")[find.line - 1]
        assert line[find.column - 1:].startswith(find.found)
    assert finds[0].keyword == "身分證" and finds[1].found.count("-") == 2
    # Bytes count bytes.
    raw = TEXT.encode()
    for find in talvenor.scan(raw):
        assert raw[find.offset:find.offset + find.length].decode() == find.found


def test_scan_all_adds_near_misses_and_keywords_raise_confidence():
    near = [f for f in talvenor.scan(TEXT, all=True) if not f.valid]
    assert [(f.id, f.reason, f.confidence, f.kind) for f in near] == [
        (BAD, "bad-checksum", "low", "national")]
    assert [f.confidence for f in talvenor.scan(f"x {NATIONAL}")] == ["medium"]
    assert [f.keyword for f in talvenor.scan(f"會員 {NATIONAL}", keywords=["會員"])] == ["會員"]


def test_mask():
    masked = talvenor.mask(TEXT)
    assert f"：{NATIONAL}" not in masked and FULL_WIDTH[:3] in masked
    assert f"{NATIONAL[:3]}****{NATIONAL[7:]}" in masked
    # A near miss is someone's number mistyped: masked too, unless valid_only.
    assert BAD not in masked and f"{BAD[:3]}****{BAD[7:]}" in masked
    assert BAD in talvenor.mask(TEXT, valid_only=True)
    assert f"X{NATIONAL}" in masked  # not a number: left alone
    assert talvenor.mask(NATIONAL, keep=(1, 2)) == NATIONAL[0] + "*" * 7 + NATIONAL[8:]
    assert talvenor.mask(NATIONAL, keep="0,0") == "*" * 10


@pytest.mark.parametrize("keep, error, message", [
    ((4, 3), ValueError, "at most 6"),
    ("3;3", ValueError, "HEAD,TAIL"),
    ((3,), TypeError, "pair of ints"),
    (3, TypeError, "pair of ints"),
])
def test_bad_keep(keep, error, message):
    with pytest.raises(error, match=message):
        talvenor.mask(NATIONAL, keep=keep)


def test_bad_text_arguments():
    for function in (talvenor.normalise, talvenor.scan, talvenor.mask, talvenor.mask_id):
        with pytest.raises(TypeError):
            function(None)
    with pytest.raises(TypeError, match="not one str"):
        talvenor.scan(TEXT, keywords="身分證")


def test_accessor_normalise_and_mask_keep_missing_values():
    frame = pandas.DataFrame({"id": [f" {NATIONAL.lower()} ", None, float("nan"), f"客 {NATIONAL}"]},
                             index=[5, 6, 7, 8])
    normalised = frame["id"].talvenor.normalise()
    assert normalised.index.tolist() == [5, 6, 7, 8]
    # Missing values are pandas' NA, whatever stood for them.
    assert normalised[5] == NATIONAL and normalised[6] is pandas.NA and normalised[7] is pandas.NA
    assert normalised.talvenor.valid().tolist() == [True, False, False, False]
    masked = frame["id"].talvenor.mask(keep=(2, 2))
    assert masked[8] == f"客 {NATIONAL[:2]}******{NATIONAL[8:]}" and masked[6] is pandas.NA
    near = pandas.Series([f"客 {BAD}", None], index=[1, 2])
    assert near.talvenor.mask().tolist() == [f"客 {BAD[:3]}****{BAD[7:]}", pandas.NA]
    assert near.talvenor.mask(valid_only=True).tolist() == [f"客 {BAD}", pandas.NA]
    whole = pandas.Series(["林" + NATIONAL, None, float("nan")], index=[3, 4, 5]).talvenor.mask_id()
    assert whole.index.tolist() == [3, 4, 5] and whole[3] == "林" + NATIONAL[:2] + "*" * 5 + NATIONAL[7:]
    assert whole[4] is pandas.NA and whole[5] is pandas.NA
