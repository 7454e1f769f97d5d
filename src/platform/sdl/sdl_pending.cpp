// TEMPORARY: the sdl backend is being written; its owner deletes this file.
