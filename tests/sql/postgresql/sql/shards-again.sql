-- Shard 2 is back: nothing stored before it stopped was lost, and the one
-- row taken while it was down is there.
SELECT (SELECT count(*) FROM entries) - (SELECT count(*) FROM one_server) AS rows_added;
SELECT count(*) AS rows_lost FROM (TABLE one_server EXCEPT ALL TABLE entries) AS lost;
SELECT talvenor_reason(typed) AS reason, count(*) FROM entries GROUP BY 1 ORDER BY 1;
