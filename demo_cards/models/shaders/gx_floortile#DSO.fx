// The dungeon floor's tile blend: the engine provides the effect itself;
// this file names it for the game.
