#pragma once

#include <map>
#include <string>
#include <vector>

namespace datatool
{

// data/keys/key-texts.txt: "id<TAB>value" lines (UTF-8), the fixed key texts
// and the binding prefix, in file order.
std::vector<std::pair<std::string, std::string>> ReadKeyTexts(const std::string& path);
// The value of one id; throws std::runtime_error when missing.
std::string FindKeyText(const std::string& path, const std::string& id);

// data/keys/rsa-keys.txt: one RSA key id per line; the build keeps
// <key folder>/<id>.pem for each.
std::vector<std::string> ReadRsaKeyIds(const std::string& path);

// The text of "Data Files\Keys.xml": the public halves of <keyDir>/<id>.pem
// for every RSA id and every key text, as the game's XML writer writes it.
std::string MakeKeysXml(const std::string& keyDir, const std::vector<std::string>& rsaIds,
                        const std::vector<std::pair<std::string, std::string>>& texts);

} // namespace datatool
