/*
 * Compiles the source text of a kernel object, keeps the result in one of its slots and runs it on
 * request. cacheKroKernel compiles first and replaces the KernelHandle in the slot only on
 * success. applyKroKernel calls it when there is no handle yet, converts the arguments slot into
 * values and applies the kernel to the domain. The object owns its handle through a finalizer,
 * which deletes it. A KernelError is caught here and becomes a posted message and a result code.
 */
#include "gui/windows/images/kernel_object.h"

#include "gui/windows/images/filter_values.h"
#include "lang/runtime/interpreter/primitive_call.h"
#include "lang/runtime/memory/native_object.h"
#include "lang/runtime/objects/creation.h"
#include "lang/runtime/post/post.h"
#include "lang/runtime/primitive_result.h"
#include "platform/desktop/kernels/kernel.h"

namespace {

// Slots 2 and 3 are not used here, hence the jump to 4 for the handle and 5 for the finalizer.
enum KernelSlot { sourceSlot, argumentsSlot, handleSlot = 4, finalizerSlot };

// Sole owner of the compiled kernel. The pointer is const, so a new kernel always means a new
// handle, and deleting the handle frees the kernel.
struct KernelHandle : NativeObject {
    explicit KernelHandle(std::unique_ptr<Kernel> kernel) : kernel(std::move(kernel)) {}

    const std::unique_ptr<Kernel> kernel;
};

KroObject* asKernelObject(Argument value)
{
    // Asks for finalizerSlot + 1 = 6 slots, which makes every index of KernelSlot valid for the
    // callers.
    return value.asKindOf(getsym("QZImageKernel")->classobj) ? value.asInstance(finalizerSlot + 1) : nullptr;
}

// Null as long as nothing has been compiled, which applyKroKernel takes as the sign to do so.
KernelHandle* handleOf(const KroObject* object)
{
    return findNative<KernelHandle>(object->slots()[handleSlot]);
}

int FinalizeQZImageKernelObject(VMGlobals*, KroObject* object)
{
    delete handleOf(object);
    // Cleared so that handleOf cannot find the deleted handle again.
    object->slots()[handleSlot] = o_nil;
    return primOk;
}

std::string firstLineOf(std::string_view text)
{
    // Text that is empty or all newlines gives npos, which `min` turns into the size, so that
    // substr answers an empty string instead of throwing. "\n\nbad type\nmore" starts at 2 and
    // gives "bad type".
    const size_t start = std::min(text.find_first_not_of('\n'), text.size());
    return std::string(text.substr(start, text.find('\n', start) - start));
}

// Posts what is wrong, and fails with its first line.
int compileOrPost(VMGlobals* g, Argument source, std::unique_ptr<Kernel>& kernel)
{
    if (!source.asText()) {
        post("Error: Kernel string command does not seem valid !\n");
        return failPrimitive(g, "A kernel's source must be a String.");
    }
    try {
        // Fails in two ways: null for text without a kernel function, and an exception for text
        // that does not compile.
        kernel = Kernel::compile(*source.asText());
        if (!kernel) {
            post("Error: Failed retrieving valid CIKernel !");
            return failPrimitive(g, "The text holds no function marked kernel.");
        }
        return primOk;
    } catch (const KernelError& error) {
        post("Error: Failed creating valid Kernel from shader string !!\n");
        post("%s\n", error.what());
        return failPrimitive(g, "The kernel does not compile: " + firstLineOf(error.what()));
    }
}

int readArguments(Argument list, std::vector<FilterValue>& values)
{
    const KroObject* array = list.asArray();
    // Nil means no arguments; anything else must be an array.
    if (!array)
        return list.isNil() ? primOk : primWrongType;
    for (const kroslot element : std::span(array->slots(), array->size)) {
        // The null input selects the rules for kernels: an image object becomes a picture, and an
        // array a vector of up to four numbers.
        std::optional<FilterValue> value = nsciObjectFromSlot(element, nullptr);
        // One bad argument fails the call, as leaving it out would move the later ones to the
        // wrong places.
        if (!value)
            return primFailed;
        values.push_back(std::move(*value));
    }
    return primOk;
}

} // namespace

int cacheKroKernel(VMGlobals* g, Argument kernel)
{
    KroObject* object = asKernelObject(kernel);
    if (!object)
        return primWrongType;
    if (object->isImmutable())
        return primImmutable;
    // Compiled into a local first, so that every failure returns before the old handle is touched.
    std::unique_ptr<Kernel> compiled;
    if (int failure = compileOrPost(g, object->slots()[sourceSlot], compiled))
        return failure;

    // Installed once, before the first handle is stored, so that there is no handle without
    // something to delete it. Compiling again keeps the finalizer.
    if (object->slots()[finalizerSlot].isNil())
        InstallFinalizer(g, object, finalizerSlot, FinalizeQZImageKernelObject);
    // Deletes nothing the first time, when handleOf answers null.
    delete handleOf(object);
    object->slots()[handleSlot] = (new KernelHandle(std::move(compiled)))->slot();
    return primOk;
}

int applyKroKernel(VMGlobals* g, Argument kernel, PixelArea domain, std::optional<CIImage>* result)
{
    const KroObject* object = asKernelObject(kernel);
    if (!object)
        return primWrongType;
    // A handle that exists is used as it is. Source text changed since then takes effect only
    // after cacheKroKernel is called again.
    if (int failure = handleOf(object) ? primOk : cacheKroKernel(g, kernel))
        return failure;
    std::vector<FilterValue> arguments;
    if (int failure = readArguments(object->slots()[argumentsSlot], arguments))
        return failure;
    // The handle cannot be null here, as a failed compilation has already returned. When `apply`
    // throws, the result is left as it was.
    try {
        *result = handleOf(object)->kernel->apply(arguments, domain);
        return primOk;
    } catch (const KernelError& error) {
        post("Error: %s\n", (std::string("QZImageKernel ") + error.what()).c_str());
        return failPrimitive(g, std::string("The kernel ") + error.what() + ".");
    }
}
