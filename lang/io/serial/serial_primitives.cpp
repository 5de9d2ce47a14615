// The primitives of SerialPort, whose first slot holds the port.
#include "lang/io/devices/devices.h"
#include "lang/io/devices/disposal.h"
#include "lang/io/serial/serial_port.h"
#include "lang/primitives/c_text.h"
#include "lang/runtime/interpreter/primitive_call.h"
#include "lang/runtime/post/post.h"

namespace {

// The port is destroyed later, without the language lock, since its destructor joins the reader,
// which may be waiting for that lock. The caller must not use the port after this.
void dispose(SerialPort* port)
{
    port->cleanUp();
    disposeLater(std::unique_ptr<SerialPort>(port));
}

int readOptions(const PrimitiveCall& call, SerialOptions& options)
{
    options.exclusive = call.arg(2).isTrue();
    options.twoStopBits = call.arg(5).isTrue();
    // Argument 7 is inverted: hardware flow control is on unless it is true.
    options.hardwareFlowControl = !call.arg(7).isTrue();
    options.softwareFlowControl = call.arg(8).isTrue();
    if (int failure = call.readFrom(3, options.baudRate, options.dataBits))
        return failure;
    return call.readFrom(6, options.parity);
}

int prSerialPort_Open(VMGlobals* g, int numArgsPushed)
{
    const PrimitiveCall call(g, numArgsPushed);
    KroObject* owner = call.receiver().asInstance(1);
    if (!owner)
        return primWrongType;
    if (owner->isImmutable())
        return primImmutable;
    // Storing a second port over a live one would leave the first without a slot to reach it by.
    if (findNative<SerialPort>(owner->slots()[0]))
        return primFailed;

    std::string path;
    SerialOptions options;
    if (int failure = call.read(path))
        return failure;
    if (int failure = readOptions(call, options))
        return failure;
    if (!isUsablePath(path))
        return primFailed;
    try {
        // It stays in the table of native objects until it is cleaned up.
        return call.store(owner, 0, (new SerialPort(owner, path, options))->slot());
    } catch (const SerialError& failure) {
        postText(std::string("SerialPort Error: ") + failure.what() + "\n");
        return primFailed;
    }
}

// Makes a primitive of an operation on the receiver's port.
template <int (*operation)(const PrimitiveCall&, SerialPort&)>
int withPort(VMGlobals* g, int numArgsPushed)
{
    // The port is looked up anew for each call, so after a cleanup the primitive fails instead of
    // reaching a port that has gone.
    const PrimitiveCall call(g, numArgsPushed);
    const KroObject* owner = call.receiver().asInstance(1);
    if (!owner)
        return primWrongType;
    SerialPort* port = findNative<SerialPort>(owner->slots()[0]);
    return port ? operation(call, *port) : primFailed;
}

int prSerialPort_Close(const PrimitiveCall&, SerialPort& port)
{
    // The slot keeps the port, so bytes already in the queue can still be taken until the cleanup.
    port.close();
    return primOk;
}

int prSerialPort_Next(const PrimitiveCall& call, SerialPort& port)
{
    return call.answer(port.next());
}

int prSerialPort_Put(const PrimitiveCall& call, SerialPort& port)
{
    const Argument value = call.arg(1);
    // A character or an integer will do, and only the low 8 bits are sent: 321 goes out as 65.
    const std::optional<int32_t> code = value.asChar() ? value.asChar() : value.asInt();
    return code ? call.answer(port.put(uint8_t(*code))) : primWrongType;
}

int prSerialPort_RXErrors(const PrimitiveCall& call, SerialPort& port)
{
    return call.answer(port.takeReceiveErrors());
}

int prSerialPort_Cleanup(const PrimitiveCall& call, SerialPort& port)
{
    post("SerialPort Cleanup\n");
    dispose(&port);
    // The slot is emptied so that it does not go on naming a port that is about to be destroyed.
    return call.store(call.receiver().asObject(), 0, o_nil);
}

} // namespace

// The owners' slots are not cleared here. They no longer find a port, as cleanUp takes it out of
// the table of native objects.
void closeSerialPorts()
{
    for (SerialPort* port : liveNatives<SerialPort>())
        dispose(port);
}

void initSerialPrimitives()
{
    definePrimitives({
        {"_SerialPort_Open", prSerialPort_Open, 9},
        {"_SerialPort_Close", withPort<prSerialPort_Close>, 1},
        {"_SerialPort_Next", withPort<prSerialPort_Next>, 1},
        {"_SerialPort_Put", withPort<prSerialPort_Put>, 2},
        {"_SerialPort_RXErrors", withPort<prSerialPort_RXErrors>, 1},
        {"_SerialPort_Cleanup", withPort<prSerialPort_Cleanup>, 1},
    });
    // Registering the primitives again also closes the ports that are still open.
    closeSerialPorts();
}
