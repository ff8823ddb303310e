// Writes the generated content's sounds and movies: a named sound effect
// under "Data\SFX" for every name the game's sound-effect sets give (front end
// and in-game interface, each car kind's three sounds, weapons and tools,
// every building's own sound, the bank's being its lock work, explosions, the
// alarm, screams and death cries, the desert's day and night ambience), a
// voice line under "Data\VO" for every voice file name the content's string
// files give, and the intro and outro movies under "Data\Fmv" with their
// German forms. Every sound is synthesised here (tones, chirps, noise
// bursts), short and distinct, the same bytes on every run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zarbo {

// Writes the sounds and voice lines into the content folder. The voice lines
// follow the string files already there ("*.txt" anywhere under the folder):
// the lines named by level string files (under "Levels") are stored as 4-bit
// IMA ADPCM, every other one (the people's lines) as 8-bit PCM, each in the
// voice of its speaker (the start of its name, "Police." and so on) and said
// as its reason has it (a cry when hurt, a shout to stop someone). -> true
// when every file was written.
bool WriteGameSounds(const std::string& folder);
// Writes "Data\Fmv\intro.mpg", "outro.mpg", "intro.ger.mpg" and
// "outro.ger.mpg": two seconds each of MPEG-1 at 320 x 240 with a tone, every
// movie in its own colours and pitch. -> an empty string, or what failed.
std::string WriteGameMovies(const std::string& folder);
// Both of the above.
bool WriteGameAudioContent(const std::string& folder);

// The voice file names ("[StringFilename]" values) of a string file's text,
// in the order they appear.
std::vector<std::string> GameContentVoiceNames(const std::string& stringFileText);

}  // namespace zarbo
