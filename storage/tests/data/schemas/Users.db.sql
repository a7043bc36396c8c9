CREATE TABLE user (
  "rowid"          integer PRIMARY KEY AUTOINCREMENT NOT NULL UNIQUE,
  user_uid         text UNIQUE,
  user_name        text,
  last_login_date  datetime
, seq_id integer, run_count integer);
CREATE TABLE sqlite_sequence(name,seq);
CREATE UNIQUE INDEX idx_user_user_uid ON user (user_uid);
