/*
 * Turns a release description into cabinets and the version file that describes them. Components
 * are first grouped by cabinet name, gcab then packs each group, and the text is written from the
 * resulting bytes. Sizes and digests therefore depend on the cabinets being made before the text.
 * A cabinet that cannot be made ends the work with an exception.
 */
#include "tests/support/TestClientRelease.h"

#include "tests/support/ElfFileBuilder.h"
#include "tests/support/GcabCabinet.h"

#include <map>
#include <stdexcept>

namespace {

// Each cabinet's entries, in the order the components name them.
std::map<std::string, std::vector<GcabInputFile>> CabinetContents(const TestRelease& release)
{
    std::map<std::string, std::vector<GcabInputFile>> cabinets;
    for (const TestComponent& component : release.components) {
        // Looking the cabinet up creates its list even when the component is not packed, so a
        // cabinet with only unpacked components is still made, with no entries, and Text finds it
        // by name.
        std::vector<GcabInputFile>& entries = cabinets[component.cabinet];
        if (component.packed)
            entries.push_back({component.name, component.bytes, std::nullopt});
    }
    return cabinets;
}

std::map<std::string, std::string> MakeCabinets(const TestRelease& release, const TempDirectory& work)
{
    std::map<std::string, std::string> made;
    for (const auto& [name, entries] : CabinetContents(release)) {
        const std::filesystem::path cabinet = MakeGcabCabinet(work, name, entries, true);
        if (cabinet.empty())
            throw std::runtime_error("gcab could not make " + name);
        made[name] = TempDirectory::ReadFile(cabinet);
    }
    return made;
}

// Writes the [Install] list first, then one section per component, then one per cabinet. The index
// ties the first two together: the second component is listed as name=Component1 and described
// under [Component1].
std::string Text(const TestRelease& release, const std::map<std::string, std::string>& cabinets)
{
    std::string text = "[Version]\r\nInstallVersion=" + release.installVersion + "\r\n[Install]\r\n";
    for (size_t index = 0; index < release.components.size(); ++index)
        text += release.components[index].name + "=Component" + std::to_string(index) + "\r\n";
    for (size_t index = 0; index < release.components.size(); ++index) {
        const TestComponent& component = release.components[index];
        text += "[Component" + std::to_string(index) + "]\r\nFILE=" + component.cabinet
                + "\r\nFILEVERSION=" + component.version + "\r\n";
        if (component.registerServer)
            text += "REGISTERSERVER=yes\r\n";
        if (component.required)
            text += "REQUIRED=yes\r\n";
        if (!component.destination.empty())
            text += "DESTDIR=" + component.destination + "\r\n";
        // The digest is that of the whole cabinet, not of the component's own bytes, so components
        // sharing a cabinet get the same SHA256 line.
        if (component.digest)
            text += "SHA256=" + SignedUpdateServer::Sha256Hex(cabinets.at(component.cabinet)) + "\r\n";
    }
    // The map is sorted, so these sections come in cabinet name order, whatever the order of the
    // components.
    for (const auto& [name, bytes] : cabinets)
        text += "[" + name + "]\r\nSIZE=" + std::to_string(bytes.size()) + "\r\n";
    return text + release.extraText;
}

} // namespace

std::string VersionedFileBytes(std::array<uint32_t, 4> version, std::string_view marker)
{
    ElfNote mark{"Mark", 2, std::vector<uint8_t>(marker.begin(), marker.end())};
    const BuiltElf elf = BuildElf({VersionNote(version, 0), mark});
    return std::string(elf.bytes.begin(), elf.bytes.end());
}

std::string VersionFileText(const TestRelease& release, const TempDirectory& workDirectory)
{
    return Text(release, MakeCabinets(release, workDirectory));
}

void PublishRelease(SignedUpdateServer& server, const TestRelease& release, const TempDirectory& workDirectory)
{
    // The cabinets are made once, and the same bytes are both published and described, so the
    // published sizes and digests match what the server hands out.
    const std::map<std::string, std::string> cabinets = MakeCabinets(release, workDirectory);
    for (const auto& [name, bytes] : cabinets)
        server.Publish(name, bytes);
    server.PublishVersionFile(Text(release, cabinets));
}
