#include "sim/sim_options.h"

#include "core/config/config_json.h"

#include <QCommandLineParser>
#include <QRandomGenerator>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace kx51::sim {

namespace {

constexpr int UsageError = 2;

[[noreturn]] void refuse(const QString &option, const QString &value, const char *expected)
{
    std::fprintf(stderr, "kx51-sim: --%s %s: expected %s\n", qPrintable(option), qPrintable(value), expected);
    std::exit(UsageError);
}

double share(const QCommandLineParser &parser, const QString &name)
{
    if (!parser.isSet(name))
        return 0;
    bool ok = false;
    const double p = parser.value(name).toDouble(&ok);
    if (!ok || p < 0 || p > 1)
        refuse(name, parser.value(name), "a share from 0 to 1, such as 0.25");
    return p;
}

int milliseconds(const QCommandLineParser &parser, const QString &name, int unset)
{
    if (!parser.isSet(name))
        return unset;
    bool ok = false;
    const int ms = parser.value(name).toInt(&ok);
    if (!ok || ms < 0)
        refuse(name, parser.value(name), "a whole number of milliseconds, 0 or more");
    return ms;
}

}  // namespace

SimOptions parseOptions(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Simulates the KX51M0203 alarm module on the line side: answers the tool's requests on a\n"
        "pseudo-terminal at 9600 baud, or on a TCP port as behind a serial device server (--listen).\n"
        "The first line on stdout ends with the terminal's path or the address.\n"
        "Runs until SIGINT or SIGTERM. Fault choices repeat for the same --seed.");
    parser.addHelpOption();
    parser.addOptions({
        {"listen", "Serve the module on ADDRESS (tcp://HOST:PORT; port 0 picks a free one) instead of a "
                   "terminal, as a serial device server in raw TCP mode would. One client at a time; a "
                   "new client takes the line over and the old connection is closed. An answer leaves in one piece once "
                   "the modelled line has carried its last byte.",
         "ADDRESS"},
        {"link", "Also make PATH a symbolic link to the terminal; removed at exit.", "PATH"},
        {"state", "Load the module's state from FILE (JSON) at start; a missing file means the "
                  "default state. Saved back atomically after every change. A file that cannot "
                  "be read or is not a valid state stops the simulator and is left untouched.",
         "FILE"},
        {"blank", "Without a state file, start from the factory settings instead of a demo module."},
        {"print-state", "Print the state that would be served (from --state FILE, else the default) as "
                        "JSON and exit."},
        {"log", "Write one line per request, answer and junk bytes to FILE: milliseconds since "
                "start, rx/tx/junk, the bytes in hex.",
         "FILE"},
        {"no-pacing", "Answer at once, with no line time for requests or answers."},
        {"reply-delay", "Wait MS milliseconds after a request has arrived before answering (default 0).", "MS"},
        {"text-fill", "How an alarm text's answer is filled: 'zero' (code 0 up to 21 characters, the "
                      "default) or 'space' (spaces up to 20, then one code 0).",
         "zero|space"},
        {"ack-writes", "Answer every set request with its command, op code 3 and the payload the "
                       "matching query would get."},
        {"silent", "Answer nothing (set requests are still applied)."},
        {"ignore-set", "Neither apply nor answer the set requests that carry FIELD, named by its path in "
                       "the configuration file: channels[5].text, channels[4].threshold, alarmCount, "
                       "phones[2]. A request carries a whole row: ignoring channels[0].level ignores every "
                       "level and threshold. Repeatable.",
         "FIELD"},
        {"drop", "Leave a share P (0..1) of answers unsent.", "P"},
        {"split", "Send every answer in two halves, MS milliseconds apart.", "MS"},
        {"garbage", "Send 1 to 8 noise bytes before a share P (0..1) of answers.", "P"},
        {"truncate", "Cut a share P (0..1) of answers short.", "P"},
        {"seed", "Seed of the fault choices (default: a random seed, printed on stderr).", "N"},
    });
    parser.process(arguments);
    if (!parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "kx51-sim: unexpected argument '%s'\n", qPrintable(parser.positionalArguments().first()));
        std::exit(UsageError);
    }

    SimOptions o;
    o.listen = parser.value("listen");
    o.linkPath = parser.value("link");
    if (!o.listen.isEmpty() && !o.linkPath.isEmpty()) {
        std::fprintf(stderr, "kx51-sim: --link names a terminal; there is none with --listen\n");
        std::exit(UsageError);
    }
    o.statePath = parser.value("state");
    o.logPath = parser.value("log");
    o.blank = parser.isSet("blank");
    o.printState = parser.isSet("print-state");
    o.module.ackWrites = parser.isSet("ack-writes");
    if (parser.isSet("text-fill")) {
        const QString fill = parser.value("text-fill");
        if (fill != "zero" && fill != "space")
            refuse("text-fill", fill, "zero or space");
        o.module.spaceFill = fill == "space";
    }
    for (const QString &path : parser.values("ignore-set")) {
        const QList<FieldId> &all = allFields();
        const auto field = std::find_if(all.begin(), all.end(), [&path](FieldId f) { return jsonPath(f) == path; });
        if (field == all.end())
            refuse("ignore-set", path, "a field's path in the configuration file, such as channels[5].text");
        o.module.ignoredSets.insert(*field);
    }
    o.line.pacing = !parser.isSet("no-pacing");
    o.line.replyDelayMs = milliseconds(parser, "reply-delay", 0);
    FaultOptions &f = o.line.faults;
    f.silent = parser.isSet("silent");
    f.drop = share(parser, "drop");
    f.garbage = share(parser, "garbage");
    f.truncate = share(parser, "truncate");
    f.splitMs = milliseconds(parser, "split", -1);
    if (parser.isSet("seed")) {
        bool ok = false;
        f.seed = parser.value("seed").toULongLong(&ok);
        if (!ok)
            refuse("seed", parser.value("seed"), "a whole number");
    } else {
        f.seed = QRandomGenerator::system()->generate64();
        if (f.drop > 0 || f.garbage > 0 || f.truncate > 0)
            std::fprintf(stderr, "kx51-sim: fault seed %llu\n", static_cast<unsigned long long>(f.seed));
    }
    return o;
}

}  // namespace kx51::sim
