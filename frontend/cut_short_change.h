#pragma once

// At start, before anything reads the player's files: a change that spans
// files which a crash, a kill or a power loss cut short is undone whole
// (CMFileChangeJournal::UndoCutShortChange), and a start-up notice tells the
// player what came of it, naming the files as he knows them.
void UndoCutShortChange();
