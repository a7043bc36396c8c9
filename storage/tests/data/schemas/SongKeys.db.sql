CREATE TABLE word_key (
  "rowid"       integer PRIMARY KEY NOT NULL,
  link_id       integer,
  word_list_id  integer,
  field_flag    int8,
  /* Foreign keys */
  FOREIGN KEY (word_list_id)
    REFERENCES word_list("rowid")
    ON DELETE CASCADE
    ON UPDATE CASCADE
);
CREATE TABLE [word_list] (
  [rowid]  INTEGER  NOT NULL PRIMARY KEY AUTOINCREMENT,
  [word]   TEXT  UNIQUE NOT NULL
);
CREATE TABLE sqlite_sequence(name,seq);
CREATE UNIQUE INDEX idx_word_keys_link_id_word_id ON word_key (link_id, word_list_id);
CREATE INDEX idx_word_keys_word_id_field_flag ON word_key (word_list_id, field_flag);
CREATE UNIQUE INDEX [idx_word_list_word] ON [word_list](
[word]  ASC
);
