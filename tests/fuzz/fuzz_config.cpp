// libFuzzer target for the configuration file: bytes as a file holds them,
// through the JSON reader (syntax faults with their line and column) and
// the configuration's own reader, with the options of each caller.
//
// Input: byte 0 chooses the options, the rest is the file.
//   bit 0   the range a module may report (kx51ctl, the simulator), else
//           what the sheet accepts (the windows)
//   bit 1   the password is allowed, with "hardware" as a further key (the
//           simulator's state)
//
// Beyond the sanitizers, a file that is taken must hold to the rules, and
// the fields it gave must come back the same when written and read again.
#include "core/config/config_json.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace kx51;

namespace {

[[noreturn]] void finding(const char *what, const QString &detail)
{
    std::fprintf(stderr, "fuzz_config: %s: %s\n", what, qPrintable(detail));
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    ConfigReadOptions options;
    options.range = data[0] & 1 ? Range::Module : Range::Writable;
    options.passwordAllowed = data[0] & 2;
    if (options.passwordAllowed)
        options.extraKeys = {QStringLiteral("hardware")};
    const QByteArray bytes(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));

    QString error;
    const auto json = jsonObjectFromBytes(bytes, error);
    if (!json) {
        if (error.isEmpty())
            finding("refused without a reason", {});
        return 0;
    }
    const auto doc = configFromJson(*json, options, error);
    if (!doc) {
        if (error.isEmpty())
            finding("refused without a reason", {});
        return 0;
    }
    if (const QList<Problem> problems = checkFields(doc->config, doc->present, options.range); !problems.isEmpty())
        finding("taken against its rules", problems.first().text);

    QString again;
    const auto reread = configFromJson(configToJson(doc->config, doc->present), options, again);
    if (!reread)
        finding("written file refused", again);
    if (reread->present != doc->present)
        finding("written file gives other fields", {});
    for (FieldId f : doc->present.list()) {
        if (valueText(reread->config, f) != valueText(doc->config, f))
            finding("written field reads back otherwise", fieldName(f));
    }
    return 0;
}
