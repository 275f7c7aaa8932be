/*
 * Implements the command-line dispatcher and the two bus-facing verbs, list and info. ProbeBus
 * enumerates HID paths and opens each one without access rights to read its attributes and
 * capabilities. Candidate paths are matched against a slot list built fresh on each call. RunList
 * prints every probed interface. RunInfo opens each command-role interface that has a slot as its
 * only owner and reads its information block between BeginConfig and EndConfig. RunCommand answers
 * version and help itself, finishes an interrupted macro deletion before any verb that touches the
 * keyboard's files, then routes to a Run* function.
 */
#include "cli/Commands.h"

#include "cli/KeyboardCommands.h"
#include "cli/KeyboardSession.h"
#include "cli/MacroCommands.h"
#include "cli/ProfileCommands.h"
#include "cli/SettingsCommands.h"
#include "cli/UpdateCommands.h"
#include "cli/VerbOutcome.h"
#include "common/Trace.h"
#include "core/DeviceCatalogue.h"
#include "core/DeviceCommandChannel.h"
#include "core/DeviceInformation.h"
#include "core/DeviceResult.h"
#include "core/HidDevice.h"
#include "keyboard/MacroDeletion.h"

#include <json/value.h>

#include <array>
#include <cstdio>
#include <ostream>
#include <set>
#include <sstream>
#include <string>

namespace velnor7 {
namespace {

// Formats value as lowercase hex, zero-padded to at least `digits` characters; for example
// Hex(0x1a, 4) gives "001a". A wider value is not cut down to `digits`; only the 16-byte buffer
// limits the text.
std::string Hex(unsigned value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*x", digits, value);
    return text;
}

// Two hex digits per byte separated by single spaces, so {0x01, 0xab} gives "01 ab"; a count of 0
// gives an empty string.
std::string HexBytes(const uint8_t* bytes, size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        if (i > 0) text += ' ';
        text += Hex(bytes[i], 2);
    }
    return text;
}

// A HID interface as the catalogue sees it: parsed path plus what the device
// says of itself.
struct ProbedInterface {
    std::string path;
    DeviceIdentity identity;
    uint16_t versionNumber = 0;  // the device's own (USB bcdDevice)
    // Set only when the probe open returned 1; while false, identity holds only what
    // IdentityFromPath parsed and versionNumber stays 0.
    bool opened = false;
    // Stays -1 when the interface could not be opened or its path is no candidate; every caller
    // treats slot >= 0 as a supported interface.
    int slot = -1;
};

// Lists the bus and matches every path against a fresh slot list, as discovery does.
std::vector<ProbedInterface> ProbeBus(bool& listed) {
    std::vector<ProbedInterface> probed;
    // Each call builds its own slot list, so slots attached by an earlier probe do not carry over
    // into this one.
    DeviceSlotList slots = MakeDeviceSlotList();
    CHidDevice bus;
    // The listing's success goes back through `listed`; the loop still runs over whatever paths
    // NextPath yields.
    listed = bus.Enumerate();
    while (const auto path = bus.NextPath()) {
        ProbedInterface entry;
        entry.path = *path;
        entry.identity = IdentityFromPath(*path);
        CHidDevice probe;
        // Without access rights: the listing must work for users the device is not given to.
        if (probe.Open(*path, false, false, true, false) == 1) {
            entry.opened = true;
            // The values the device reports replace the parsed vid, pid, usage page and usage; the
            // other identity fields stay as the path parse left them.
            entry.identity.vid = probe.Attributes().vendorId;
            entry.identity.pid = probe.Attributes().productId;
            entry.versionNumber = probe.Attributes().versionNumber;
            entry.identity.usagePage = probe.Capabilities().usagePage;
            entry.identity.usage = probe.Capabilities().usage;
            // Candidacy is judged on the path-only identity, but the slot is attached with the
            // identity the device reported.
            if (IsCandidate(slots, IdentityFromPath(*path))) entry.slot = AttachToSlot(slots, entry.identity, *path);
        }
        probed.push_back(std::move(entry));
    }
    return probed;
}

// Any role other than kRoleConsumer is printed as "command".
const char* RoleName(uint16_t role) { return role == kRoleConsumer ? "consumer" : "command"; }

// The command interface of the first supported device of a type on the bus.
std::optional<ProbedInterface> FindCommandInterface(uint16_t deviceType) {
    // `listed` is ignored here, so a bus that cannot be listed simply gives nullopt.
    bool listed = false;
    for (ProbedInterface& entry : ProbeBus(listed)) {
        // The first match in enumeration order wins; consumer interfaces and interfaces without a
        // slot are skipped.
        if (entry.slot >= 0 && entry.identity.role == kRoleCommand && entry.identity.type == deviceType) return entry;
    }
    return std::nullopt;
}

std::optional<uint16_t> AttachedDeviceVersion(uint16_t deviceType) {
    const std::optional<ProbedInterface> found = FindCommandInterface(deviceType);
    // A found interface has slot >= 0, which only happens after a successful open, so
    // versionNumber is the value the device reported.
    return found ? std::optional<uint16_t>(found->versionNumber) : std::nullopt;
}

}  // namespace

int RunCommand(const CliOptions& options, std::ostream& out, std::ostream& err) {
    if (options.version) {
        Json::Value details;
        details["version"] = VELNOR7_VERSION;
        return PrintOutcome(options.json, VerbOutcome::Done("velnor7ctl " VELNOR7_VERSION "\n", details), out, err);
    }
    if (options.help || options.command == "help") {
        // "help COMMAND", "COMMAND --help"; "help" and a bare "--help" are about everything.
        std::string topic = options.command == "help" ? "" : options.command;
        // "help light" and "light --help" both give topic "light"; any arguments after the first
        // are ignored.
        if (options.command == "help" && !options.arguments.empty()) topic = options.arguments[0];
        out << (topic.empty() ? CliUsage() : CommandUsage(topic));
        if (topic == "light") out << '\n' << LightModeHelp();
        return kExitOk;
    }
    // A change of the keyboard's files that an earlier run did not live to finish is finished first.
    static const std::set<std::string> kKeyboardFileCommands = {"light", "keymap", "macros", "profile", "settings"};
    if (kKeyboardFileCommands.count(options.command) != 0) {
        // This runs before the verb checks its arguments, so even a call that is refused completes
        // the pending deletion.
        FinishInterruptedMacroDeletion(KeyboardSession::Folder(), KeyboardSession::DefaultProfile());
    }
    int status = kExitOk;
    // update gets AttachedDeviceVersion as a callback, so it reads the device's version through
    // the same probe.
    if (options.command == "list") status = RunList(options, out, err);
    else if (options.command == "info") status = RunInfo(options, out, err);
    else if (options.command == "light") status = RunLight(options, out, err);
    else if (options.command == "keymap") status = RunKeymap(options, out, err);
    else if (options.command == "macros") status = RunMacros(options, out, err);
    else if (options.command == "profile") status = RunProfile(options, out, err);
    else if (options.command == "settings") status = RunSettings(options, out, err);
    else if (options.command == "update") status = RunUpdate(options, out, err, AttachedDeviceVersion);
    else status = PrintOutcome(options.json, VerbOutcome::BadArguments("unknown command '" + options.command + "'"), out, err);
    // A wrong call is followed by how the command is called.
    if (status == kExitBadArguments && !options.json) err << '\n' << CommandUsage(options.command);
    return status;
}

int RunList(const CliOptions& options, std::ostream& out, std::ostream& err) {
    bool listed = false;
    const std::vector<ProbedInterface> probed = ProbeBus(listed);
    // A bus that cannot be listed is a failure, whatever paths were returned.
    if (!listed) return PrintOutcome(options.json, VerbOutcome::Failed("the HID bus cannot be listed"), out, err);
    VerbOutcome outcome;
    outcome.json = Json::Value(Json::arrayValue);
    std::ostringstream text;
    for (const ProbedInterface& entry : probed) {
        const DeviceIdentity& id = entry.identity;
        Json::Value item;
        item["path"] = entry.path;
        item["vid"] = Hex(id.vid, 4);
        item["pid"] = Hex(id.pid, 4);
        item["interface"] = id.interfaceNumber;
        item["collection"] = id.collection;
        item["usagePage"] = Hex(id.usagePage, 4);
        item["usage"] = Hex(id.usage, 4);
        // Interfaces without a slot get a JSON null slot and no role key.
        item["slot"] = entry.slot >= 0 ? Json::Value(entry.slot) : Json::Value();
        if (entry.slot >= 0) item["role"] = RoleName(id.role);
        outcome.json.append(item);

        text << entry.path << "  vid " << Hex(id.vid, 4) << "  pid " << Hex(id.pid, 4) << "  interface "
             << id.interfaceNumber << "  collection " << id.collection << "  usage page " << Hex(id.usagePage, 4)
             << "  usage " << Hex(id.usage, 4) << "  slot ";
        if (entry.slot >= 0) text << entry.slot << " (" << RoleName(id.role) << ")";
        else text << "none";
        // Values shown for an interface that could not be opened come from its path alone.
        if (!entry.opened) text << "  (not readable)";
        text << '\n';
    }
    // An empty bus is still a success: the text carries this note and the JSON is an empty array.
    if (probed.empty()) text << "no HID interfaces found\n";
    outcome.text = text.str();
    return PrintOutcome(options.json, outcome, out, err);
}

std::optional<std::string> FindKeyboardCommandPath() {
    const std::optional<ProbedInterface> found = FindCommandInterface(kTypeKeyboard);
    return found ? std::optional<std::string>(found->path) : std::nullopt;
}

int RunInfo(const CliOptions& options, std::ostream& out, std::ostream& err) {
    // --raw must be the only argument; any other argument list is refused.
    const bool raw = options.arguments == std::vector<std::string>{"--raw"};
    if (!options.arguments.empty() && !raw) {
        return PrintOutcome(options.json, VerbOutcome::BadArguments("info takes --raw or nothing"), out, err);
    }
    bool listed = false;
    const std::vector<ProbedInterface> probed = ProbeBus(listed);
    Json::Value devices(Json::arrayValue);
    std::ostringstream text;
    std::string failures;
    int found = 0;
    for (const ProbedInterface& entry : probed) {
        // Only command-role interfaces with a slot are queried; `found` counts them even when
        // their open or read fails.
        if (entry.slot < 0 || entry.identity.role != kRoleCommand) continue;
        ++found;
        // Failures accumulate as "path: reason" joined by "; ", for example "p1: cannot open the
        // device: ...; p2: the device does not answer: ...".
        const auto failed = [&](const std::string& reason) { failures += (failures.empty() ? "" : "; ") + entry.path + ": " + reason; };
        CDeviceCommandChannel channel;
        {
            // The transport lock is held only for the open and SetOpen; the scope ends before the
            // configuration steps.
            std::lock_guard lock(channel.TransportLock());
            // As its one owner: a device another program drives is left alone.
            if (channel.Transport().Open(entry.path, true, true, true, true) != 1) {
                const CHidDevice& transport = channel.Transport();
                failed(transport.OpenError() == HidOpenError::InUse ? "the device is " + transport.OpenFailure()
                                                                    : "cannot open the device: " + transport.OpenFailure());
                continue;
            }
            channel.SetOpen(true);
        }
        std::array<uint8_t, kDeviceInfoSize> info{};
        // BeginConfig, ReadDeviceInfo and EndConfig run in this order, and the read and EndConfig
        // happen only after BeginConfig succeeded.
        DeviceResult result = ChannelStepResult(channel.BeginConfig(), "BeginConfig", channel);
        if (result.Ok()) {
            TransferProgress progress;
            result = ChannelStepResult(channel.ReadDeviceInfo(info.data(), &progress), "ReadDeviceInfo", channel, &progress);
            // The configuration is closed even after a failed read.
            const DeviceResult ended = ChannelStepResult(channel.EndConfig(), "EndConfig", channel);
            // A read failure keeps its own reason; EndConfig's failure is reported only when the
            // read succeeded.
            if (result.Ok()) result = ended;
        }
        if (!result.Ok()) {
            failed("the device does not answer: " + result.reason);
            continue;
        }
        const DeviceInformation decoded = DecodeDeviceInformation(info);
        Json::Value item;
        item["path"] = entry.path;
        item["slot"] = entry.slot;
        item["info"] = HexBytes(info.data(), info.size());
        item["model"] = decoded.model;
        item["firmwareVersion"] = FirmwareVersionText(decoded.firmwareVersion);
        item["keys"] = decoded.keys;
        item["macroCapacity"] = decoded.macroBytes;
        devices.append(item);
        text << entry.path << " (slot " << entry.slot << ")\n"
             << "  model        " << decoded.model << "\n"
             << "  firmware     " << FirmwareVersionText(decoded.firmwareVersion) << "\n"
             << "  keys (K)     " << decoded.keys << "\n"
             << "  macro memory " << decoded.macroBytes << " bytes\n";
        if (raw) {
            // The raw lines print bytes 0 to 15, 16 to 31 and 32 to 33, while the JSON "info"
            // field holds all kDeviceInfoSize bytes.
            text << "  information  " << HexBytes(info.data(), 16) << "\n"
                 << "               " << HexBytes(info.data() + 16, 16) << "\n"
                 << "               " << HexBytes(info.data() + 32, 2) << "\n";
        }
    }
    VerbOutcome outcome;
    outcome.text = text.str();
    outcome.json = devices;
    // With no device queried, the whole outcome becomes a failure that also notes an unlisted bus.
    // A partial failure keeps the text and turns the JSON into an object whose "devices" array
    // still carries the devices that answered.
    if (found == 0) {
        outcome = VerbOutcome::Failed(std::string("no supported device found") +
                                      (listed ? "" : " (the HID bus cannot be listed)"));
    } else if (!failures.empty()) {
        outcome.status = kExitFailed;
        outcome.error = failures;
        outcome.json = Json::Value(Json::objectValue);
        outcome.json["devices"] = devices;
    }
    return PrintOutcome(options.json, outcome, out, err);
}

}  // namespace velnor7
