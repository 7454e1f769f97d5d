// TEMPORARY: the headless backend is being written; its owner deletes this file.
