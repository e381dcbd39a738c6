/*
 * Builds the table of CPU jump results for one hill by flying many simulated jumps. The arguments
 * choose between two roles: the main run settles the glide lean, spreads the skill and wind cells
 * over jobs and builds the table, while a worker flies one range of cells and writes it to a part
 * file. The main run reads the parts back into one list of jumps per cell. That list is reduced to
 * sorted distances, a share of falls and statistics of the marks, then smoothed and written as an
 * image. The lean must be settled before the first cell is flown, since the cells share it.
 */
#include "tools/jump_lab/cpu_table.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "competition/cpu_ai.h"
#include "core/exception.h"
#include "core/text_conversion.h"
#include "hill/hill.h"
#include "jump/physics_library.h"
#include "tools/jump_lab/jump_lab.h"

namespace jumplab
{

namespace
{

// The sizes are taken from CMCpuAi, so the table built here has the layout its CellIndex
// addresses.
constexpr uint32_t kSkillCells = CMCpuAi::kSkillCells;
constexpr uint32_t kWindCells = CMCpuAi::kWindCells;
constexpr uint32_t kRandomCells = CMCpuAi::kRandomCells;
// A skill and wind pair has the number skill cell * kWindCells + wind cell. The workers' ranges,
// the part files and BuildCpuTable count this way, so a change must reach them together.
constexpr uint32_t kCellPairs = kSkillCells * kWindCells;
// The upper limit of a cell's fall share in the table, whatever the jumps gave.
constexpr float kMaxFallShare = 0.1f;

// Skill cells are 100 points apart: cell 0 is skill 600, cell 10 is 1600.
float SkillOf(uint32_t k)
{
    return 600.0f + 100.0f * static_cast<float>(k);
}

// The wind cells run evenly from -2.2 to 2.2 with both ends included, hence the division by one
// less than their number. The lower cells are the head wind side, which the smoothing in
// BuildCpuTable relies on.
float WindOf(uint32_t j)
{
    return -2.2f + 4.4f * static_cast<float>(j) / static_cast<float>(kWindCells - 1);
}

// The whole text must be a number: "12x" stops before the end and fails, as do an empty text, a
// sign and a value beyond 32 bits.
bool ParseNumber(const std::string& text, uint32_t& value)
{
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && at == end;
}

// Makes one shell word of any path. Inside single quotes only the quote itself is special, so it
// closes the quoting, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string Quote(const std::string& text)
{
    std::string quoted = "'";
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The physics library set up on this thread while it lives.
struct PhysicsScope
{
    PhysicsScope()
    {
        StartPhysicsLibrary();
        PreparePhysicsForThread();
    }
    // The destructor also runs on the worker's early return and when an exception leaves the
    // block. A copy would stop the library a second time, so copying is deleted.
    ~PhysicsScope() { StopPhysicsLibrary(); }
    PhysicsScope(const PhysicsScope&) = delete;
    PhysicsScope& operator=(const PhysicsScope&) = delete;
};

// The jumps of the cells [first, end), one after another on this thread.
std::vector<std::vector<CpuTableJump>> RunCells(CMHill& hill, const CpuTableOptions& options, uint32_t first,
                                                uint32_t end)
{
    std::vector<std::vector<CpuTableJump>> cells;
    for (uint32_t cell = first; cell < end; ++cell)
    {
        // Undoes the pair numbering: the quotient is the skill cell and the remainder the wind
        // cell.
        const uint32_t k = cell / kWindCells;
        const uint32_t j = cell % kWindCells;
        Options jump;
        jump.hill = options.hill;
        jump.skill = SkillOf(k);
        jump.windX = WindOf(j);
        jump.bestLean = options.bestLean;
        std::vector<CpuTableJump> jumps;
        for (uint32_t n = 0; n < options.perCell; ++n)
        {
            // The seed comes from the cell and the jump's number, not from the job, so dividing
            // the cells differently leaves the seeds as they are.
            jump.seed = CpuTableSeed(options.seed, k, j, n);
            const JumpResult result = RunJump(hill, jump, 0);
            CpuTableJump kept;
            kept.distance = result.distance;
            // A jump that ended without a landing counts as a fall too, so it stays out of the
            // distances as long as another jump of its cell stood.
            kept.fallen = result.landing == kFall || result.landing == kBroken || result.landing == kNoLanding;
            // The marks kept are the sum over the judges that count, not a mean.
            for (int judge = 0; judge < 5; ++judge)
                kept.marks += result.counted[judge] ? result.marks[judge] : 0.0f;
            jumps.push_back(kept);
        }
        cells.push_back(std::move(jumps));
    }
    return cells;
}

// One line per jump: cell, distance, 1 for a fall or 0, marks. The cell is numbered within the
// whole table, so ReadCells needs no knowledge of the worker's range.
void WriteCells(const std::string& path, uint32_t first, const std::vector<std::vector<CpuTableJump>>& cells)
{
    std::ofstream file(path);
    for (size_t c = 0; c < cells.size(); ++c)
        for (const CpuTableJump& jump : cells[c])
            file << first + c << ' ' << jump.distance << ' ' << (jump.fallen ? 1 : 0) << ' ' << jump.marks << '\n';
    if (!file)
        throw CMExceptionFileSave(Utf8ToWide(path));
}

// Appends to the cells, so several parts can fill the same table. Reading stops at the end or at
// the first line that does not parse; the count of jumps per cell in RunCpuTable then shows what
// is lacking.
void ReadCells(const std::string& path, std::vector<std::vector<CpuTableJump>>& cells)
{
    std::ifstream file(path);
    if (!file)
        throw CMExceptionFileNotFound(Utf8ToWide(path));
    uint32_t cell = 0;
    CpuTableJump jump;
    int fallen = 0;
    while (file >> cell >> jump.distance >> fallen >> jump.marks)
    {
        if (cell >= cells.size())
            throw CMExceptionInvalidData(u"A part names a cell the table does not have.");
        jump.fallen = fallen != 0;
        cells[cell].push_back(jump);
    }
}

} // namespace

// Either option may stand anywhere among the arguments.
bool IsCpuTableRun(const std::vector<std::string>& arguments)
{
    return std::find(arguments.begin(), arguments.end(), "--cpu-table") != arguments.end() ||
           std::find(arguments.begin(), arguments.end(), "--cpu-worker") != arguments.end();
}

// Walks the arguments as names followed by their values. A later option overrides an earlier one,
// and on failure the options may already be partly filled.
bool ParseCpuTableOptions(const std::vector<std::string>& arguments, CpuTableOptions& options, std::string& error)
{
    for (size_t i = 0; i < arguments.size(); ++i)
    {
        const std::string& name = arguments[i];
        const size_t values = name == "--cpu-worker" ? 2 : 1;
        // Checks that the values exist before they are read. With "--cpu-worker 0" at the end, i +
        // 2 equals the size and the option is refused.
        if (i + values >= arguments.size())
        {
            error = "missing value for " + name;
            return false;
        }
        const std::string& value = arguments[i + 1];
        uint32_t number = 0;
        if (name == "--cpu-table")
            options.table = value;
        else if (name == "--hill")
            options.hill = value;
        else if (name == "--cpu-part")
            options.part = value;
        else if (name == "--best-lean")
        {
            if (!ParseGlideLean(value, options.bestLean))
            {
                error = "bad lean: " + value;
                return false;
            }
        }
        else if (name == "--per-cell" || name == "--jobs" || name == "--seed")
        {
            // Jobs and jumps per cell must be 1 to 10000, so there is no division by zero jobs and
            // no empty cell; a seed may be any 32-bit number, 0 included.
            if (!ParseNumber(value, number) || (name != "--seed" && (number < 1 || number > 10000)))
            {
                error = "bad value for " + name + ": " + value;
                return false;
            }
            (name == "--per-cell" ? options.perCell : name == "--jobs" ? options.jobs : options.seed) = number;
        }
        else if (name == "--cpu-worker")
        {
            // The range is half open: first is flown, end is not, and end may equal kCellPairs.
            if (!ParseNumber(value, options.first) || !ParseNumber(arguments[i + 2], options.end) ||
                options.first >= options.end || options.end > kCellPairs)
            {
                error = "bad cells for --cpu-worker";
                return false;
            }
            options.worker = true;
        }
        else
        {
            error = "unknown option: " + name;
            return false;
        }
        i += values;
    }
    if (options.worker ? options.part.empty() : options.table.empty())
    {
        error = options.worker ? "a worker needs --cpu-part" : "missing --cpu-table";
        return false;
    }
    return true;
}

// Unsigned arithmetic wraps, so the result is the same on each run. Changing a constant or the
// order of the mix changes the jumps of every table made afterwards.
uint32_t CpuTableSeed(uint32_t seed, uint32_t skillCell, uint32_t windCell, uint32_t n)
{
    // A simple mix, so neighbouring cells do not share jumps.
    uint32_t h = seed * 2654435761u;
    // The jump's number goes in last, and each step is one to one in it, so two jumps of one cell
    // cannot get the same seed. The added constant moves h off zero when the seed and the cells
    // are 0.
    for (const uint32_t v : {skillCell, windCell, n})
    {
        h ^= v + 0x9E3779B9u + (h << 6) + (h >> 2);
        h *= 0x85EBCA6Bu;
        h ^= h >> 13;
    }
    return h;
}

// The result holds blocks of kCells values one after another: distance, fall share, mean of the
// marks and their standard deviation. The random cell is a quantile of the cell's sorted
// distances, from the shortest at 0 to the longest at the last.
std::vector<float> BuildCpuTable(const std::vector<std::vector<CpuTableJump>>& cells)
{
    const uint32_t n = CMCpuAi::kCells;
    std::vector<float> blocks(CMCpuAi::kBlocks * n, 0.0f);
    for (uint32_t pair = 0; pair < kCellPairs && pair < cells.size(); ++pair)
    {
        const std::vector<CpuTableJump>& jumps = cells[pair];
        std::vector<CpuTableJump> standing;
        uint32_t falls = 0;
        for (const CpuTableJump& jump : jumps)
        {
            if (jump.fallen)
                ++falls;
            else
                standing.push_back(jump);
        }
        // A cell where everybody fell still needs distances.
        if (standing.empty())
            standing = jumps;
        // Only a cell without jumps gets here empty. Its values stay 0, though the smoothing below
        // can still raise its distance.
        if (standing.empty())
            continue;
        std::sort(standing.begin(), standing.end(),
                  [](const CpuTableJump& a, const CpuTableJump& b) { return a.distance < b.distance; });
        // With 200 jumps, 10 falls give 0.05, while 30 falls would be 0.15 and are held at 0.1.
        const float fallShare =
            jumps.empty() ? 0.0f : std::min(kMaxFallShare, static_cast<float>(falls) / static_cast<float>(jumps.size()));
        // The marks are averaged over a tenth of the standing jumps, but at least 3: 20 of 200, 3
        // of 25.
        const size_t near = std::max<size_t>(3, standing.size() / 10);
        const uint32_t k = pair / kWindCells;
        const uint32_t j = pair % kWindCells;
        for (uint32_t i = 0; i < kRandomCells; ++i)
        {
            // Spreads the random cells over the sorted jumps. Halfway along 200 jumps the position
            // is 99.5, so the distance is half of jump 99 and half of jump 100.
            const double position = static_cast<double>(i) / (kRandomCells - 1) * (standing.size() - 1);
            const size_t below = static_cast<size_t>(std::floor(position));
            // At the last random cell below is already the last jump, and one more would lie past
            // the end.
            const size_t above = std::min(standing.size() - 1, below + 1);
            const double t = position - static_cast<double>(below);
            const double distance = standing[below].distance * (1.0 - t) + standing[above].distance * t;
            // The marks of the standing jumps nearest this quantile.
            const size_t centre = static_cast<size_t>(std::lround(position));
            // The subtraction is guarded because the sizes are unsigned. The next line moves the
            // window back from the end so that it keeps its width: with 200 jumps and 20 near,
            // centre 100 gives 90 to 110 and centre 199 gives 180 to 200. The window holds at
            // least one jump, so the divisions below are sound.
            size_t from = centre >= near / 2 ? centre - near / 2 : 0;
            from = std::min(from, standing.size() - std::min(near, standing.size()));
            const size_t to = std::min(standing.size(), from + near);
            double sum = 0.0;
            for (size_t m = from; m < to; ++m)
                sum += standing[m].marks;
            const double mean = sum / static_cast<double>(to - from);
            double squares = 0.0;
            for (size_t m = from; m < to; ++m)
                squares += (standing[m].marks - mean) * (standing[m].marks - mean);
            const uint32_t cell = CMCpuAi::CellIndex(k, j, i);
            blocks[cell] = static_cast<float>(distance);
            blocks[n + cell] = fallShare;
            blocks[2 * n + cell] = static_cast<float>(mean);
            blocks[3 * n + cell] = static_cast<float>(std::sqrt(squares / static_cast<double>(to - from)));
        }
    }
    // Noise must not make a better jumper or a stronger head wind jump
    // shorter: the running maximum along skill, then from tail wind towards
    // head wind. Each keeps the other's order and the draw's.
    for (uint32_t j = 0; j < kWindCells; ++j)
        for (uint32_t i = 0; i < kRandomCells; ++i)
            for (uint32_t k = 1; k < kSkillCells; ++k)
                blocks[CMCpuAi::CellIndex(k, j, i)] =
                    std::max(blocks[CMCpuAi::CellIndex(k, j, i)], blocks[CMCpuAi::CellIndex(k - 1, j, i)]);
    // The test comes before the decrement, so j runs from kWindCells - 2 down to 0 without
    // wrapping. Only the distances are smoothed; fall shares and marks stay as measured.
    for (uint32_t k = 0; k < kSkillCells; ++k)
        for (uint32_t i = 0; i < kRandomCells; ++i)
            for (uint32_t j = kWindCells - 1; j-- > 0;)
                blocks[CMCpuAi::CellIndex(k, j, i)] =
                    std::max(blocks[CMCpuAi::CellIndex(k, j, i)], blocks[CMCpuAi::CellIndex(k, j + 1, i)]);
    return blocks;
}

// Returns 2 for bad arguments, 1 when the run fails and 0 on success. The same function serves the
// main run and the workers it starts.
int RunCpuTable(const std::vector<std::string>& arguments, std::FILE* out, std::FILE* err)
{
    CpuTableOptions options;
    std::string error;
    if (!ParseCpuTableOptions(arguments, options, error))
    {
        std::fprintf(err, "jump_lab: %s\n%s", error.c_str(), Usage().c_str());
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    try
    {
        std::unique_ptr<CMHill> hill = LoadHill(options.hill);
        std::vector<std::vector<CpuTableJump>> cells(kCellPairs);
        const PhysicsScope physics;
        // Every cell's jumps share the strongest jumper's glide lean on this
        // hill; the workers are given it.
        if (!options.worker && options.bestLean <= 0.0f)
        {
            // The search runs once, in the main run, and only when no positive lean was given.
            Options calm;
            calm.hill = options.hill;
            calm.seed = options.seed;
            const BestLean best = FindBestLean(*hill, calm);
            options.bestLean = best.lean;
            std::fputs(FormatBestLean(*hill, best).c_str(), out);
            std::fflush(out);
        }
        if (options.worker || options.jobs == 1)
        {
            // A single job flies all cells in this process and needs no part files.
            const uint32_t first = options.worker ? options.first : 0;
            const uint32_t end = options.worker ? options.end : kCellPairs;
            std::vector<std::vector<CpuTableJump>> done = RunCells(*hill, options, first, end);
            if (options.worker)
            {
                WriteCells(options.part, first, done);
                return 0;
            }
            for (uint32_t c = first; c < end; ++c)
                cells[c] = std::move(done[c - first]);
        }
        else
        {
            // Jobs are processes: ODE's solver seed is process-wide, so
            // threads would change each other's jumps.
            const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
            // A single shell line starts the workers in the background, each from this same
            // executable, so that they share its cell sizes and seeds.
            std::string command;
            std::vector<std::string> parts;
            for (uint32_t job = 0; job < options.jobs; ++job)
            {
                // Each range begins where the one before ends, so no cell is missed or flown
                // twice: 10 cells for 3 jobs give 0 to 3, 3 to 6 and 6 to 10. With more jobs than
                // cells some ranges are empty and are skipped.
                const uint32_t first = kCellPairs * job / options.jobs;
                const uint32_t end = kCellPairs * (job + 1) / options.jobs;
                if (first == end)
                    continue;
                parts.push_back(options.table + ".part" + std::to_string(job));
                char lean[32];
                // The workers fly with the lean rounded to three decimals, the same text for each.
                std::snprintf(lean, sizeof(lean), "%.3f", static_cast<double>(options.bestLean));
                command += Quote(self) + " --hill " + Quote(options.hill) + " --per-cell " +
                           std::to_string(options.perCell) + " --seed " + std::to_string(options.seed) +
                           " --best-lean " + lean + " --cpu-worker " + std::to_string(first) + " " +
                           std::to_string(end) + " --cpu-part " + Quote(parts.back()) + " & ";
            }
            // Holds the shell until the background workers have ended, so no part is read while it
            // is being written.
            command += "wait";
            if (std::system(command.c_str()) != 0)
                throw CMExceptionInvalidData(u"A worker failed.");
            for (const std::string& part : parts)
            {
                ReadCells(part, cells);
                std::filesystem::remove(part);
            }
        }
        for (uint32_t c = 0; c < kCellPairs; ++c)
        {
            // Each cell must hold exactly the jumps asked for before the table is built; a part
            // that was cut short is noticed here.
            if (cells[c].size() != options.perCell)
                throw CMExceptionInvalidData(u"A worker left cells out.");
        }
        CMByteBuffer image;
        CMCpuAi::WriteImage(BuildCpuTable(cells), image);
        std::ofstream file(options.table, std::ios::binary);
        file.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
        if (!file)
            throw CMExceptionFileSave(Utf8ToWide(options.table));
        // The calm medians (random cell 10 of the wind cell nearest 0 m/s)
        // for the provenance.
        CMCpuAi ai(0, 0, 0.0f, false);
        // Parsing the image just made takes the printed medians from the table's own bytes rather
        // than from the jumps.
        ai.Parse(image.data(), static_cast<uint32_t>(image.size()));
        std::fprintf(out, "calm medians:");
        // Four neighbouring values count a quarter each: 100, 102, 104 and 106 would print 103.
        for (uint32_t k = 0; k < kSkillCells; ++k)
            std::fprintf(out, " %u:%.2f", static_cast<uint32_t>(SkillOf(k)),
                         0.5 * (ai.GetValue(0, k, 10, 9) + ai.GetValue(0, k, 10, 10)) * 0.5 +
                             0.5 * (ai.GetValue(0, k, 11, 9) + ai.GetValue(0, k, 11, 10)) * 0.5);
        std::fprintf(out, "\n");
    }
    catch (const CMException& exception)
    {
        // This message is wide text and is converted to UTF-8 for printing; errors of the standard
        // library, such as those from the file system calls, take the next handler.
        std::fprintf(err, "jump_lab: %s\n", WideToUtf8(exception.GetMessage()).c_str());
        return 1;
    }
    catch (const std::exception& exception)
    {
        std::fprintf(err, "jump_lab: %s\n", exception.what());
        return 1;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!options.worker)
        std::fprintf(err, "jump_lab: table of %u jumps in %.1f s\n", kCellPairs * options.perCell, seconds);
    return 0;
}

} // namespace jumplab
