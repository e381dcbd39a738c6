/*
 * Runs downloaded bytes through the signature check and the parser with a throwaway table, and
 * turns the program's own exceptions into false.
 */
#include "competition/cpu_table_check.h"

#include "competition/cpu_ai.h"
#include "core/exception.h"
#include "core/file_reader.h"
#include "core/program_keys.h"
#include "core/signed_file_reader.h"
#include "core/user_file_codec.h"

bool IsValidCustomCpuTable(const std::u16string& path, const uint8_t* bytes, uint32_t size)
{
    if (gProgramKeys == nullptr || bytes == nullptr || size == 0 || size > CMCpuAi::kMaxFileSize)
        return false;
    try
    {
        const CMRsaPublicKey& key = gProgramKeys->GetRsaKey(program_key::kCustomCpuTables);
        const CMSignedFileReader reader(key.exponent, key.modulus);
        CMByteBuffer image;
        reader.Decode(GetUserFileRelativePath(path), bytes, size, image);
        // Parse uses none of these hill values, so they have no influence on the answer.
        CMCpuAi table(120, 130, 1.8f, false);
        return table.Parse(image.data(), static_cast<uint32_t>(image.size()));
    }
    catch (const CMException&)
    {
        return false;
    }
}
