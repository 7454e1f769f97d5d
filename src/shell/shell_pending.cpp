// TEMPORARY: lets qrb42m link before the shell lands. Its owner deletes this file.
int RunShow() { return 0; }
