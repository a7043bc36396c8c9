/* A library that offers the first SQLite names but not the rest, for the
   start-up check's test. */
void sqlite3_free(void* p) { (void)p; }
int sqlite3_clear_bindings(void* s) { (void)s; return 0; }
