// The stand-in's connect identifier resolver: the first line is the
// identifier, the rest the text of tnsnames.ora (also read as sqlnet.ora).
// Any bytes resolve without a crash or a hang, IFILE lines included (their
// targets are bounded in depth, number and size), and every descriptor is
// consistent: its leaves are its addresses' and the common ones.
#include "FuzzSupport.h"

#include "tools/sqlplus/Tns.h"

#include <string>

using namespace pellix::sqlplus;

namespace {

void checkDescriptor(const std::optional<Descriptor>& d)
{
    if (!d)
        return;
    std::size_t leaves = d->common.size();
    for (const auto& a : d->addresses)
        leaves += a.size();
    FUZZ_CHECK(leaves == d->values.size());
    for (std::size_t k = 0; k < d->addresses.size(); ++k) {
        const Descriptor one = d->forAddress(k);
        FUZZ_CHECK(one.addresses.size() == 1);
        FUZZ_CHECK(one.values.size() == d->addresses[k].size() + d->common.size());
    }
    for (const auto& [key, value] : d->values)
        FUZZ_CHECK(key.find_first_of("()=") == std::string::npos);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t lf = input.find('\n');
    const std::string identifier = input.substr(0, lf);
    const std::string text = lf == std::string::npos ? std::string() : input.substr(lf + 1);
    const std::string& path = fuzzsupport::inputFile().set(data + (size - text.size()), text.size());

    checkDescriptor(resolveAlias(text, identifier));
    checkDescriptor(parseDescriptor(identifier));
    checkDescriptor(parseDescriptor(text));
    if (const auto ez = parseEzConnect(identifier)) {
        checkDescriptor(ez);
        FUZZ_CHECK(ez->addresses.size() == 1);
        FUZZ_CHECK(!ez->value("HOST").value_or("").empty());
        const std::string port = ez->value("PORT").value_or("1");
        FUZZ_CHECK(!port.empty() && port.size() <= 5 && std::stol(port) >= 1 && std::stol(port) <= 65535);
    }
    const NetNaming naming = parseSqlNet(text);
    FUZZ_CHECK(!naming.directoryPath.empty());
    const Resolution r = resolveConnectIdentifier(identifier, path, naming);
    checkDescriptor(r.descriptor);
    FUZZ_CHECK(r.descriptor.has_value() == (r.by != ResolvedBy::None));
    FUZZ_CHECK(r.problems.size() <= std::size_t(kMaxIfileCount) * 4 + 4);
    for (const std::string& p : r.problems)
        FUZZ_CHECK(p.find('\n') == std::string::npos);
    return 0;
}
