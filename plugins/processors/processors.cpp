// The units that change a signal.

#include "plugins/processors/delay.h"
#include "plugins/processors/low_pass.h"
#include "plugins/processors/pan.h"

void load(server::InterfaceTable* table)
{
    using namespace units;
    defineUnit<LowPass>(table, "LowPass");
    defineUnit<Pan>(table, "Pan");
    defineUnit<Delay>(table, "Delay");
    // The command does nothing while the unit holds no generator. Clearing takes the same short
    // time however long the line is.
    table->defineUnitCmd("Delay", "clear", [](Unit* unit, qz_msg_iter*) {
        if (auto& delay = UnitOf<Delay>::from(unit).generator)
            delay->clear();
    });
}
