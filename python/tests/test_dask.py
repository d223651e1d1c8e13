"""The accessor on a Dask DataFrame: a CSV of two million rows read in
partitions by a local cluster of two worker processes gives the same counts
by reason, kind and place as pandas on the whole file in one process."""

import random

import dask.dataframe
import distributed
import pandas
import pytest

import talvenor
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


def counts(checks):
    return {column: checks[column].value_counts() for column in ("reason", "kind", "place")}


def test_a_cluster_of_two_processes_counts_as_one_process(csv_file):
    whole = pandas.read_csv(csv_file, dtype={"id": object})
    expected = counts(whole["id"].talvenor.check())
    assert expected["reason"]["empty"] > 0 and len(expected["place"]) >= 22

    def check_partition(ids):
        # Runs in the worker processes, which import the accessor themselves.
        import talvenor.pandas  # noqa: F401

        return ids.talvenor.check()

    meta = talvenor.check_many(pandas.Series([], dtype=object))
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                  dashboard_address=None) as cluster, \
            distributed.Client(cluster) as client:
        assert len(client.scheduler_info()["workers"]) == 2
        frame = dask.dataframe.read_csv(csv_file, dtype={"id": object}, blocksize="4MB")
        assert frame.npartitions >= 4
        checks = frame["id"].map_partitions(check_partition, meta=meta)
        with distributed.get_task_stream(client) as tasks:
            (computed,) = dask.compute(counts(checks))
        # Both worker processes took part.
        assert len({task["worker"] for task in tasks.data}) == 2
    for column, expected_counts in expected.items():
        got = computed[column]
        assert got[got > 0].sort_index().to_dict() == \
            expected_counts[expected_counts > 0].sort_index().to_dict(), column
    assert computed["reason"].sum() == ROWS
