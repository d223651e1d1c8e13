"""The accessor on a Dask Series (talvenor.dask): a CSV of two million rows
read in partitions by a local cluster of two worker processes gives, through
ddf["id"].talvenor.check() / .valid() / .normalise() / .mask(), the same
counts as pandas on the whole file in one process."""

import random

import dask.dataframe
import distributed
import pandas
import pytest

import talvenor
import talvenor.dask  # noqa: F401  (ddf["id"].talvenor)
import talvenor.pandas  # noqa: F401

ROWS = 2_000_000


@pytest.fixture(scope="module")
def csv_file(tmp_path_factory):
    """Numbers of every kind, a share spoiled for every reason, a few in
    lower case or with spaces, and empty cells."""
    texts = []
    for seed, kind in enumerate(("national", "resident", "resident-old")):
        texts += talvenor.generate(ROWS // 3 + 1, kind=kind, seed=seed, invalid=0.3)
    texts = texts[:ROWS]
    chooser = random.Random(8)
    for i in chooser.sample(range(ROWS), ROWS // 20):
        texts[i] = texts[i].lower() if i % 2 else f" {texts[i]}"
    path = tmp_path_factory.mktemp("dask") / "ids.csv"
    with open(path, "w", encoding="utf-8") as file:
        file.write("row,id\n")
        file.writelines(f"{row},{text}\n" for row, text in enumerate(texts))
    return path


def counts(checks, valid, normalised, masked):
    """What the accessor's four methods give, summed up."""
    counted = {column: checks[column].value_counts() for column in ("reason", "kind", "place")}
    counted["valid"] = valid.sum()
    # pandas' accessor or Dask's, as the Series is.
    counted["normalised_valid"] = normalised.talvenor.valid().sum()
    counted["masked"] = masked.str.contains("*", regex=False).sum()
    return counted


def methods(ids):
    return (ids.talvenor.check(), ids.talvenor.valid(), ids.talvenor.normalise(),
            ids.talvenor.mask())


def test_a_cluster_of_two_processes_counts_as_one_process(csv_file):
    whole = pandas.read_csv(csv_file, dtype={"id": object})
    expected = counts(*methods(whole["id"]))
    assert expected["reason"]["empty"] > 0 and len(expected["place"]) >= 22
    assert 0 < expected["valid"] < expected["normalised_valid"] and expected["masked"] > 0

    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                  dashboard_address=None) as cluster, \
            distributed.Client(cluster) as client:
        assert len(client.scheduler_info()["workers"]) == 2
        frame = dask.dataframe.read_csv(csv_file, dtype={"id": object}, blocksize="4MB")
        assert frame.npartitions >= 4
        # The accessor on the Dask Series, with each result's meta known
        # before anything runs.
        checks, valid, normalised, masked = methods(frame["id"])
        assert list(checks.columns) == list(talvenor.FIELDS)
        assert checks.dtypes.to_dict() == talvenor.check_many(
            pandas.Series([], dtype=object)).dtypes.to_dict()
        assert valid.dtype == bool
        prefixed = frame["id"].talvenor.check(prefix="id_", errors="coerce")
        assert prefixed.columns[0] == "id_id" and str(prefixed["id_valid"].dtype) == "boolean"
        with distributed.get_task_stream(client) as tasks:
            (computed,) = dask.compute(counts(checks, valid, normalised, masked))
        # Both worker processes took part.
        assert len({task["worker"] for task in tasks.data}) == 2
    for column in ("reason", "kind", "place"):
        got, expected_counts = computed[column], expected[column]
        assert got[got > 0].sort_index().to_dict() == \
            expected_counts[expected_counts > 0].sort_index().to_dict(), column
    assert computed["reason"].sum() == ROWS
    for total in ("valid", "normalised_valid", "masked"):
        assert computed[total] == expected[total], total
