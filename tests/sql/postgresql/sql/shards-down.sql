-- (c) Shard 2 is stopped. A query that needs it names it in its error.
SELECT count(*) FROM entries;
-- Shard 1 still answers for its own rows, a look-up by id that the
-- partition key sends to it included, and takes rows routed to it.
SELECT count(*) FROM entries_1;
SELECT id AS on_shard1 FROM entries_1 ORDER BY id LIMIT 1 \gset
EXPLAIN (COSTS OFF) SELECT typed FROM entries WHERE id = :'on_shard1';
SELECT typed FROM entries WHERE id = :'on_shard1';
SELECT id AS new_on_shard1 FROM talvenor_generate_twid(100, 99, 'national', 'Z')
WHERE satisfies_hash_partition('entries'::regclass, 2, 0, id)
  AND id NOT IN (SELECT id FROM one_server) ORDER BY id LIMIT 1 \gset
SELECT id AS also_on_shard1 FROM talvenor_generate_twid(100, 99, 'national', 'Z')
WHERE satisfies_hash_partition('entries'::regclass, 2, 0, id)
  AND id NOT IN (SELECT id FROM one_server) ORDER BY id DESC LIMIT 1 \gset
SELECT id AS new_on_shard2 FROM talvenor_generate_twid(100, 99, 'national', 'Z')
WHERE satisfies_hash_partition('entries'::regclass, 2, 1, id)
  AND id NOT IN (SELECT id FROM one_server) ORDER BY id LIMIT 1 \gset
INSERT INTO entries VALUES (:'new_on_shard1', :'new_on_shard1');
-- A statement with a row for each shard fails whole: shard 1 keeps
-- nothing of it.
INSERT INTO entries VALUES (:'also_on_shard1', 'x'), (:'new_on_shard2', 'y');
SELECT count(*) FROM entries_1;
