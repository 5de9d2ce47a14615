// Filters and kernels. They touch no widget, so a clock's thread may use them too.
#include "gui/views/slot_conversions.h"
#include "gui/windows/images/filter_values.h"
#include "gui/windows/images/image_primitives.h"
#include "gui/windows/images/kernel_object.h"
#include "lang/runtime/post/post.h"
#include "platform/desktop/filters/cropping.h"
#include "platform/desktop/system_log.h"

namespace {

// Slot 1 is not used here, hence the jump to 2; enabledSlot follows as 3.
enum FilterSlot { nameSlot, settingsSlot = 2, enabledSlot };

KroObject* asFilterObject(Argument value)
{
    // Asks for enabledSlot + 1 = 4 slots, so that the callers may index up to enabledSlot without
    // a check of their own.
    return value.asKindOf(getsym("QZImageFilter")->classobj) ? value.asInstance(enabledSlot + 1) : nullptr;
}

// A name that is not text ends like one that no filter has: none.
std::optional<Filter> filterNamed(Argument name)
{
    return name.asText() ? Filter::named(*name.asText()) : std::nullopt;
}

template <class Names>
int answerSymbols(PrimitiveCall& call, const Names& names)
{
    // Made with room for all the names. The size grows with each symbol stored, so it counts only
    // elements that are filled.
    KroObject* array = newKroSymbolArray(call.globals()->gc, std::ssize(names), 0, true);
    for (const std::string_view name : names)
        array->data<KroSymbol*>()[array->size++] = getsym(name);
    return call.answer(array);
}

int prNamesInCategory(PrimitiveCall& call)
{
    const KroSymbol* category = call.arg(1).asSymbol();
    if (!category)
        return primWrongType;
    const std::vector<const char*> names = filterNamesInCategory(category->text());
    // A category without filters fails instead of answering an empty array.
    return names.empty() ? primFailed : answerSymbols(call, names);
}

int prAttributes(PrimitiveCall& call)
{
    const std::optional<Filter> filter = filterNamed(call.arg(1));
    if (!filter)
        return primFailed;
    std::vector<std::string> pairs;
    // Flattens the inputs into name, class, name, class. "inputRadius" gives "radius" and then the
    // name of its class. The input image is left out, because it comes from the picture being
    // filtered and not from the settings.
    for (const FilterInput& input : filter->description().inputs) {
        if (input.key != inputImageKey)
            pairs.insert(pairs.end(), {attributeNameOf(input.key), nameOf(input.attributeClass)});
    }
    return answerSymbols(call, pairs);
}

// Goes from the receiver's name slot to the filter, from the attribute's name to its input, and
// from there to rangeOf, then copies the three values into the container that the caller passed.
int prGetAttributeMinMax(PrimitiveCall& call)
{
    const KroObject* object = asFilterObject(call.receiver());
    if (!object)
        return primWrongType;
    const std::optional<Filter> filter = filterNamed(object->slots()[nameSlot]);
    std::string name;
    // An unknown filter is a failure, but an attribute name that cannot be read only answers nil,
    // as does an attribute that the filter lacks or that has no range.
    if (!filter || call.read(name) != primOk)
        return filter ? call.answerNil() : primFailed;
    const FilterInput* input = filter->input(inputKeyOf(name));
    if (!input)
        post("QZImageFilter : no attributes named %s found !\n", name.c_str());
    const auto range = input ? rangeOf(call.globals(), *input) : std::nullopt;
    if (!range)
        return call.answerNil();

    // Either an array or another object with slots will do, if it has at least three elements.
    // Those after the third are left as they are.
    KroObject* container = call.arg(2).asArray() ? call.arg(2).asArray() : call.arg(2).asInstance(0);
    if (!container || container->size < std::ssize(*range))
        return primWrongType;
    for (int i = 0; i < std::ssize(*range); ++i) {
        // A store that fails ends the loop, and the elements stored before it keep their new
        // values.
        if (int failure = call.store(container, i, (*range)[i]))
            return failure;
    }
    return call.answer(container);
}

// Decides only how a bad setting is reported: in a chain the message also names the filter, since
// several could be meant.
enum class FilterUse { alone, inChain };

// Three things end in the message: the filter has no such input, the slot does not convert, or the
// filter refuses the converted value. None of them is passed on to the caller.
void setOrPost(Filter& filter, const std::string& key, Argument setting, FilterUse use)
{
    const FilterInput* input = filter.input(key);
    // Without an input no conversion is tried. A null input would mean a kernel's argument to
    // nsciObjectFromSlot and be converted by other rules.
    const std::optional<FilterValue> value = input ? nsciObjectFromSlot(setting, input) : std::nullopt;
    if (value && filter.set(key, *value))
        return;
    const char* wanted = input ? nameOf(input->attributeClass) : "nil";
    if (use == FilterUse::alone) {
        post("Error: bad (nil) slot value for key %s, NSObject conversion failed for class %s !", key.c_str(),
             wanted);
    } else {
        post("Error: bad (nil) slot value for Filter: %s key %s, NSObject conversion failed for class %s !",
             filter.description().name, key.c_str(), wanted);
    }
}

// The settings are pairs of a name and a value. One that cannot be set does not keep the others from it.
int makeFilter(Argument name, Argument settings, FilterUse use, std::optional<Filter>& filter)
{
    // The result is assigned before the settings are looked at, so after a failure it may hold a
    // filter that is only partly set. Callers must go by the code returned.
    filter = filterNamed(name);
    if (!filter)
        return primFailed;
    const KroObject* pairs = settings.asArray();
    if (!pairs)
        return primWrongType;
    // Stops before a last name that has no value: of five elements, the pairs at 0 and 2 are used
    // and element 4 is ignored.
    for (int i = 0; i + 1 < pairs->size; i += 2) {
        // Unlike a value that cannot be set, a name that is no symbol ends the whole call.
        const KroSymbol* attribute = pairs->slots()[i].symbolOrNull();
        if (!attribute)
            return primWrongType;
        setOrPost(*filter, inputKeyOf(attribute->text()), pairs->slots()[i + 1], use);
    }
    return primOk;
}

int answerNewImage(PrimitiveCall& call, std::shared_ptr<QZImage> image)
{
    if (const KroObject* object = newKroQZImage(call.globals(), std::move(image)))
        return call.answer(object);
    post("Failed creating valid QZImage class !");
    return primFailed;
}

int prApply(PrimitiveCall& call, QZImage& image)
{
    std::optional<Filter> filter;
    if (int failure = makeFilter(call.arg(1), call.arg(2), FilterUse::alone, filter))
        return failure;
    // Anything but true asks for a new image. The receiver is then only read, so it may be
    // immutable.
    if (!call.arg(3).isTrue()) {
        const std::shared_ptr<QZImage> filtered = image.imageFilteredWith(*filter);
        return filtered ? answerNewImage(call, filtered) : primFailed;
    }
    if (int failure = checkWritableImage(call))
        return failure;
    if (!image.applyFilter(*filter))
        return primFailed;
    // The filter may have changed the size, and the receiver's record of it has to follow the
    // image.
    storeImageSize(call.receiver().asObject(), image.size());
    return primOk;
}

// The rectangle given, or when it is nil a large square around the image.
int cropLimit(const QZImage& image, Argument rectOrNil, QZRect& limit)
{
    // Set before the argument is looked at, so that nil simply leaves it in place.
    limit = defaultCropAround(image.extent());
    return rectOrNil.isNil() ? primOk : slotGetQZRect(rectOrNil, &limit);
}

int cropResult(CIImage& picture, const QZImage& image, Argument rectOrNil)
{
    QZRect limit;
    if (int failure = cropLimit(image, rectOrNil, limit))
        return failure;
    picture = CropAndCenterCIImage(picture, limit);
    return primOk;
}

// In place, a result of another size gives the receiver a new native image, and leaves the old one to the
// views that show it.
int answerResult(PrimitiveCall& call, QZImage& image, const CIImage& picture, bool inPlace)
{
    // While the pen draws into the image, its picture must not be exchanged underneath it.
    if (inPlace && image.isFocused())
        return primFailed;
    // With an equal size the native image stays and only its picture changes, so whoever shares
    // that image gets the new picture. The receiver itself is not touched, which is why the check
    // for immutability comes only further down.
    if (inPlace && picture.extent().size() == image.size())
        return image.replaceCIImage(picture) ? primOk : primFailed;

    const std::shared_ptr<QZImage> result = QZImage::initWithCIImage(picture);
    if (!result) {
        post("Error: Failed creating valid CIImage cache !!!");
        return primFailed;
    }
    if (!inPlace)
        return answerNewImage(call, result);
    if (int failure = checkWritableImage(call))
        return failure;
    setNativeImage(call.globals(), call.receiver().asObject(), result);
    return primOk;
}

int applyLinkOfChain(Argument link, CIImage& picture)
{
    const KroObject* object = asFilterObject(link);
    if (!object)
        return primWrongType;
    // Only false turns a link off; nil leaves it on. This comes before the filter is looked up, so
    // a link that is off may even name an unknown filter.
    if (object->slots()[enabledSlot].isFalse())
        return primOk;
    std::optional<Filter> filter;
    if (int failure =
            makeFilter(object->slots()[nameSlot], object->slots()[settingsSlot], FilterUse::inChain, filter))
        return failure;
    // The chain is rendered once, in blocks, so its links keep their recipes rather than their pixels.
    const std::optional<CIImage> output = filter->outputImage(picture, CIImage::kMostSteps);
    if (!output)
        return primFailed;
    // Replaced only on success, and then the input of the next link.
    picture = *output;
    return primOk;
}

int prApplyMultiple(PrimitiveCall& call, QZImage& image)
{
    const KroObject* chain = call.arg(1).asArray();
    if (!chain)
        return primWrongType;
    // A running value that each link replaces. The image stays as it was until answerResult, so a
    // link that fails halfway changes nothing. An empty chain only crops.
    CIImage picture = image.ciimage();
    for (const kroslot link : std::span(chain->slots(), chain->size)) {
        if (int failure = applyLinkOfChain(link, picture))
            return failure;
    }
    if (int failure = cropResult(picture, image, call.arg(4)))
        return failure;
    return answerResult(call, image, picture, call.arg(2).isTrue());
}

int prApplyKernel(PrimitiveCall& call, QZImage& image)
{
    image.setAccelerated(true);
    // Only the pixels that the crop keeps of the whole result, whose extent is the image's, are computed.
    const CIImage input = image.ciimage();
    PixelArea domain = input.area();
    // A rectangle that cannot be read leaves the domain whole here. cropResult reads the same
    // argument again below and returns the failure.
    if (QZRect limit; cropLimit(image, call.arg(2), limit) == primOk)
        domain = domain & PixelArea::enclosing(croppedExtent(input.extent(), limit));
    std::optional<CIImage> picture;
    if (int failure = applyKroKernel(call.globals(), call.arg(1), domain, &picture))
        return failure;
    if (int failure = cropResult(*picture, image, call.arg(2)))
        return failure;
    const bool inPlace = call.arg(3).isTrue();
    // Worth a log line but no failure: answerResult then gives the receiver a new native image of
    // the other size.
    if (inPlace && picture->extent().size() != image.size())
        systemLog("CIKernel different size returned");
    return answerResult(call, image, *picture, inPlace);
}

int prCompileKernel(PrimitiveCall& call)
{
    return cacheKroKernel(call.globals(), call.receiver());
}

} // namespace

void initImageFilterPrimitives()
{
    // The numbers include the receiver. The three that work on an image answer nil when the
    // receiver holds none; the others take a filter or kernel object, or only look at their
    // arguments.
    definePrimitives({
        {"_QZImageFilter_NamesInCategory", onAnyThread<prNamesInCategory>, 3},
        {"_QZImageFilter_Attributes", onAnyThread<prAttributes>, 2},
        {"_QZImageFilter_Apply", onAnyThread<withImageOrNil<prApply>>, 4},
        {"_QZImageFilter_ApplyMultiple", onAnyThread<withImageOrNil<prApplyMultiple>>, 5},
        {"_QZImageFilter_GetAttributeMinMax", onAnyThread<prGetAttributeMinMax>, 3},
        {"_QZImageFilter_ApplyKernel", onAnyThread<withImageOrNil<prApplyKernel>>, 4},
        {"_QZImageKernel_Compile", onAnyThread<prCompileKernel>, 1},
    });
}
