#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The laboratory's maker of CPU jumper tables: bot jumps for every skill and
// wind cell of a hill's table, summed up into the table's image.
namespace jumplab
{

struct CpuTableOptions
{
    std::string table; // the image to write
    std::string hill = "Wolkenried-HS137-AUT";
    uint32_t perCell = 60;
    uint32_t jobs = 1;
    uint32_t seed = 1;
    // The strongest jumper's glide lean; 0: found first (FindBestLean).
    float bestLean = 0.0f;
    // A worker process: the skill-and-wind cells [first, end) into `part`.
    bool worker = false;
    uint32_t first = 0;
    uint32_t end = 0;
    std::string part;
};

// What the table keeps of one bot jump.
struct CpuTableJump
{
    float distance = 0.0f;
    bool fallen = false;
    float marks = 0.0f; // the counting judges' sum
};

// Whether the arguments ask for a table (--cpu-table or a worker's
// --cpu-worker).
bool IsCpuTableRun(const std::vector<std::string>& arguments);
bool ParseCpuTableOptions(const std::vector<std::string>& arguments, CpuTableOptions& options, std::string& error);

// The seed of jump n of a cell; the same whatever the number of jobs.
uint32_t CpuTableSeed(uint32_t seed, uint32_t skillCell, uint32_t windCell, uint32_t n);

// The four blocks of a table from the jumps of every cell (skill cell
// slowest), as CMCpuAi::WriteImage takes them: quantiles of the standing
// jumps, the fall share, the marks near each quantile, and distances made
// monotone in skill, head wind and draw.
std::vector<float> BuildCpuTable(const std::vector<std::vector<CpuTableJump>>& cells);

// The whole run; returns the exit code.
int RunCpuTable(const std::vector<std::string>& arguments, std::FILE* out, std::FILE* err);

} // namespace jumplab
