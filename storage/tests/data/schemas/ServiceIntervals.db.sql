CREATE TABLE interval (
  "rowid"           integer PRIMARY KEY NOT NULL UNIQUE,
  start_time        datetime,
  end_time          datetime,
  start_time_fixed  datetime,
  end_time_fixed    datetime
);
CREATE TABLE revision (
  "rowid"       integer PRIMARY KEY NOT NULL,
  revision_num  integer,
  tablename     text NOT NULL,
  "key"         int8
);
CREATE UNIQUE INDEX revision_Index02 ON revision (tablename, "key");
