CREATE TABLE IF NOT EXISTS "action" (
  "rowid"      integer PRIMARY KEY NOT NULL UNIQUE,
  song_id      integer,
  "date"       datetime,
  action_type  int8,
  /* Foreign keys */
  FOREIGN KEY (song_id)
    REFERENCES song("rowid")
    ON DELETE CASCADE
    ON UPDATE CASCADE
);
CREATE TABLE song (
  "rowid"           integer PRIMARY KEY AUTOINCREMENT NOT NULL UNIQUE,
  song_uid          text UNIQUE,
  title             text NOT NULL COLLATE UTF8_U_CI,
  author            text COLLATE UTF8_U_CI,
  copyright         text COLLATE UTF8_U_CI,
  administrator     text COLLATE UTF8_U_CI,
  reference_number  text
);
CREATE TABLE sqlite_sequence(name,seq);
CREATE INDEX action_Index01 ON "action" ("date");
CREATE INDEX song_Index06 ON song (song_uid);
CREATE INDEX song_Index01 ON song (title);
