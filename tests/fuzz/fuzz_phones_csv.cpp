// libFuzzer target for kx51ctl's phone-book CSV: any bytes, read as
// "phones import" reads them. Beyond the sanitizers, numbers that are taken
// must pass the checks of a number before it is written, and the CSV
// written from them must read back to the same numbers without a fault.
#include "cli/phones_csv.h"
#include "core/model/checks.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace kx51;

namespace {

[[noreturn]] void finding(const char *what, const QString &detail)
{
    std::fprintf(stderr, "fuzz_phones_csv: %s: %s\n", what, qPrintable(detail));
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const cli::PhonesCsv csv = cli::parsePhonesCsv(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!csv.problems.isEmpty())
        return 0;
    const FieldSet given = csv.numbers.present;
    if (given.isEmpty() || !(given - FieldSet::phones()).isEmpty())
        finding("taken without numbers, or with other fields", {});
    for (FieldId f : given.list()) {
        if (checkPhone(csv.numbers.config.phones[f.index]) != PhoneFault::None)
            finding("number taken against its checks", csv.numbers.config.phones[f.index]);
    }
    const cli::PhonesCsv again = cli::parsePhonesCsv(cli::phonesCsv(csv.numbers.config, given));
    if (!again.problems.isEmpty())
        finding("written CSV refused", again.problems.first());
    if (again.numbers.present != given)
        finding("written CSV gives other numbers", {});
    for (FieldId f : given.list()) {
        if (again.numbers.config.phones[f.index] != csv.numbers.config.phones[f.index])
            finding("number reads back otherwise", fieldName(f));
    }
    return 0;
}
