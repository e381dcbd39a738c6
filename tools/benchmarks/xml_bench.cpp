// Loads and saves a large document with the game's XML code and times xmllint
// on the same file; then parses documents of 1 MB and 10 MB to show that the
// parser's time grows linearly with the size.
//
// Usage: xml_bench <work folder>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <string>

#include "core/exception.h"
#include "core/file_reader.h"
#include "core/file_writer.h"
#include "core/text_conversion.h"
#include "core/xml_file.h"
#include "tools/benchmarks/bench_main.h"
#include "tools/benchmarks/bench_stats.h"

namespace
{

const double kMegabyte = 1024.0 * 1024.0;

// A document of about `bytes` bytes in the shape of the game's data files:
// many elements with several attributes, comments, a few words of text and
// non-ASCII names. No attribute value holds "<", so xmllint reads it too.
std::string MakeDocument(size_t bytes)
{
    std::string text = "\xEF\xBB\xBF<bench version=\"HVR4-1.13.0\">\n";
    for (unsigned i = 0; text.size() < bytes; ++i)
    {
        const std::string n = std::to_string(i);
        text += "\t<jumper id=\"" + n + "\" name=\"J\xC3\xB8rgen &amp; S\xC3\xB6hne " + n +
                "\" country=\"NOR\" color=\"0xff00ff00\" note=\"a &gt; b, &quot;quoted&quot;\">\n";
        text += "\t\t<!-- jumper " + n + " -->\n";
        text += "\t\t<jump round=\"1\" length=\"130.5\" style=\"18.5\" wind=\"-0.42\" gate=\"12\"/>\n";
        text += "\t\t<jump round=\"2\" length=\"" + std::to_string(100 + i % 50) +
                ".0\" style=\"17.0\" wind=\"0.10\" gate=\"11\"/>\n";
        text += "\t\t<remark>steady flight</remark>\n";
        text += "\t</jumper>\n";
    }
    text += "</bench>\n";
    return text;
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
    {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

using bench::Best;

std::u16string Wide(const std::filesystem::path& path)
{
    return Utf8ToWide(path.string());
}

// The best time of parsing the document from memory; freeing the tree is
// not counted.
double ParseSeconds(const std::string& document)
{
    std::unique_ptr<CMXmlElement> root;
    double best = 1e30;
    for (int i = 0; i < 5; ++i)
    {
        root.reset();
        best = std::min(best, Best(1,
                                   [&]
                                   {
                                       root =
                                           ParseXmlBuffer(reinterpret_cast<const uint8_t*>(document.data()),
                                                          static_cast<uint32_t>(document.size()), nullptr);
                                   }));
    }
    return best;
}

int Run(const std::filesystem::path& folder)
{
    // Keep freed memory in the process: otherwise every repetition pays the
    // kernel again for fresh pages, which on a virtual machine costs more than
    // the parsing itself and hides what the code does.
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    std::filesystem::create_directories(folder);
    const std::filesystem::path input = folder / "bench-5mb.xml";
    const std::filesystem::path output = folder / "bench-5mb-saved.xml";
    const std::string document = MakeDocument(5 * 1024 * 1024);
    WriteFile(input, document);
    const double megabytes = document.size() / kMegabyte;

    CMPlainFileReader reader;
    CMPlainFileWriter writer;
    std::unique_ptr<CMXmlElement> root;
    double load = 1e30;
    for (int i = 0; i < 5; ++i)
    {
        root.reset();
        load = std::min(load, Best(1, [&] { root = LoadXmlFile(reader, Wide(input)); }));
    }
    const double saveToMemory = Best(5,
                                     [&]
                                     {
                                         CMByteBuffer copy;
                                         SaveXmlFile(writer, *root, u"", &copy);
                                     });
    const double saveToFile = Best(5, [&] { SaveXmlFile(writer, *root, Wide(output)); });
    const double savedMegabytes = std::filesystem::file_size(output) / kMegabyte;

    std::printf("XML document: %.2f MB, %s\n", megabytes, input.c_str());
    std::printf("  LoadXmlFile (read + decode + parse)    %8.1f ms  %7.1f MB/s\n", load * 1000,
                megabytes / load);
    std::printf("  SaveXmlFile to memory (write + encode) %8.1f ms  %7.1f MB/s\n", saveToMemory * 1000,
                savedMegabytes / saveToMemory);
    std::printf("  SaveXmlFile to file (+ atomic save)    %8.1f ms  %7.1f MB/s\n", saveToFile * 1000,
                savedMegabytes / saveToFile);

    const std::string lint = "xmllint --noout '" + input.string() + "'";
    if (std::system("command -v xmllint > /dev/null 2>&1") == 0)
    {
        int status = 0;
        const double xmllint = Best(3, [&] { status = std::system(lint.c_str()); });
        if (status != 0)
            std::printf("  xmllint --noout refused the file (status %d)\n", status);
        else
            std::printf("  xmllint --noout (process, same file)   %8.1f ms  %7.1f MB/s\n", xmllint * 1000,
                        megabytes / xmllint);
    }
    else
    {
        std::printf("  xmllint not found (tools/install-deps installs libxml2-utils)\n");
    }

    // Linearity: the same kind of document at 1 MB and at 10 MB, parsed from
    // memory.
    const std::string small = MakeDocument(1024 * 1024);
    const std::string large = MakeDocument(10 * 1024 * 1024);
    const double smallSeconds = ParseSeconds(small);
    const double largeSeconds = ParseSeconds(large);
    const double sizeRatio = static_cast<double>(large.size()) / small.size();
    std::printf("Parser linearity (ParseXmlBuffer from memory)\n");
    std::printf("   1 MB: %8.1f ms  %7.1f MB/s\n", smallSeconds * 1000,
                small.size() / kMegabyte / smallSeconds);
    std::printf("  10 MB: %8.1f ms  %7.1f MB/s\n", largeSeconds * 1000,
                large.size() / kMegabyte / largeSeconds);
    std::printf("  time ratio 10 MB / 1 MB: %.2f for a size ratio of %.2f (time per byte ratio %.2f; 1.00 is "
                "linear)\n",
                largeSeconds / smallSeconds, sizeRatio, largeSeconds / smallSeconds / sizeRatio);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <work folder>\n", argv[0]);
        return 2;
    }
    return bench::Guarded("error: ", [&] { return Run(argv[1]); });
}
