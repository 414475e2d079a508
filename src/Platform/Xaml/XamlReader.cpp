/*
 * Turns XAML text into a tree of live objects. Parse checks the size, indexes the line starts,
 * lets pugixml read the XML and hands the root node to a Builder, which creates each object by its
 * registered type name and then fills it recursively: resources first, then attributes, child
 * elements and loose text. While it descends, the Builder keeps the stack of dictionaries in
 * scope, the current name scope, the root that receives events and the templated parent. Template
 * content is stored as a factory that shares the parsed Document and runs a new Builder for each
 * instance. Mistakes found on the way are thrown as XamlError with file name and line.
 */
#include "Platform/Xaml/XamlReader.h"

#include "Platform/Xaml/Binding.h"
#include "Platform/Xaml/Components.h"
#include "Platform/Xaml/Controls.h"
#include "Platform/Xaml/GUI.h"
#include "Platform/Xaml/Panels.h"
#include "Platform/Xaml/ResourceDictionary.h"
#include "Platform/Xaml/Style.h"
#include "Platform/Xaml/TextBlock.h"
#include "Platform/Xaml/VisualStateManager.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

namespace Xaml {

// what() gives the whole text, such as "Page.xaml:12: unknown type 'Foo'", while the three parts
// are also kept separately. The names in the base initializer refer to the parameters, so building
// the message does not depend on the members, which are initialized later.
XamlError::XamlError(const std::string& file, size_t line, const std::string& message)
    : std::runtime_error(file + ":" + std::to_string(line) + ": " + message), file(file), line(line), message(message) {}

namespace {

// Both addresses are compared as exact strings. The presentation one is also what an unprefixed
// element falls back to when no xmlns is declared above it.
const char* const presentationUri = "http://schemas.microsoft.com/winfx/2006/xaml/presentation";
const char* const xamlUri = "http://schemas.microsoft.com/winfx/2006/xaml";

// setProperty tests a name against this set before it looks for a property, so on a UIElement a
// listed name is taken as an event even if a property shares it. An event that is not listed is
// treated as a property and normally ends as "unknown property".
const std::set<std::string> eventNames = {
    "Click", "MouseDown", "MouseUp", "MouseMove", "MouseWheel", "MouseEnter", "MouseLeave", "MouseLeftButtonDown",
    "MouseLeftButtonUp", "MouseRightButtonDown", "MouseRightButtonUp", "KeyDown", "KeyUp", "TextInput", "Loaded",
    "Initialized", "SelectionChanged", "Checked", "Unchecked", "GotFocus", "LostFocus", "DragEnter", "DragOver",
    "DragLeave", "Drop", "TextChanged", "ValueChanged"};

// Depth of dictionaries being loaded by Source, across nested parses.
thread_local int includeDepth = 0;

// A parsed file, kept alive by the templates made from it.
struct Document {
    std::string name;
    std::string text;
    pugi::xml_document xml;
    std::vector<size_t> lineStarts;
    // A copy of the caller's limits, because template factories build from this document long
    // after Parse has returned.
    XamlLimits limits;
    // Node identities of template contents that have already had their trial build in
    // makeTemplate. They stay valid as keys because they point into xml, which lives exactly as
    // long as this set.
    std::set<const void*> checkedTemplates;

    size_t lineOf(pugi::xml_node node) const { return lineAt(static_cast<size_t>(std::max<ptrdiff_t>(0, node.offset_debug()))); }
    size_t lineAt(size_t offset) const {
        return 1 + static_cast<size_t>(std::upper_bound(lineStarts.begin(), lineStarts.end(), offset) - lineStarts.begin());
    }
};

struct QualifiedName {
    std::string prefix;
    std::string local;
};

// Cuts at the first colon only: "x:Name" gives prefix "x" and local "Name", and "local:Dock.Side"
// gives "local" and "Dock.Side". Without a colon the prefix is empty, which callers read as the
// default namespace for elements and as no namespace for attributes.
QualifiedName split(const char* raw) {
    const std::string name(raw);
    const auto colon = name.find(':');
    if (colon == std::string::npos)
        return {"", name};
    return {name.substr(0, colon), name.substr(colon + 1)};
}

std::string trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    // Blank text has to leave here, since the length computed below needs a first and a last
    // character to work from.
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// A markup extension such as {Binding Path=A, Mode=TwoWay}.
struct Extension {
    std::string name;
    // Arguments without a top-level '=', in written order, such as the path in {Binding A}.
    std::vector<std::string> positional;
    // Kept as a list so that settings are applied in written order; when a key is repeated, the
    // later one wins in makeBinding.
    std::vector<std::pair<std::string, std::string>> named;
};

// One Builder serves one tree: either a document root or a single template instance. The scope,
// element count and parent pointers start fresh with each Builder, so buildRoot or buildTemplate
// is meant to be called once on it. An error leaves by exception with the resource stack as it was
// at that moment, and the Builder is then abandoned.
class Builder {
public:
    // The dictionaries are ordered from outermost to innermost. A document starts with none, while
    // a template starts with those that were in scope where it was written.
    Builder(std::shared_ptr<Document> document, std::vector<Ptr<ResourceDictionary>> resources)
        : document(std::move(document)), resources(std::move(resources)) {}

    // Loads into the existing object when one is given, otherwise creates the root from the node.
    // In the first case create is skipped, so x:Class is not consulted and no second object is
    // made.
    Ptr<BaseObject> buildRoot(pugi::xml_node node, BaseObject* existing) {
        scope = std::make_shared<NameScope>();
        Ptr<BaseObject> object = existing ? Ptr<BaseObject>(existing) : create(node, true);
        if (existing) {
            // The check comes before fill, so an object of the wrong type is rejected before any
            // attribute or child has been applied to it.
            const TypeClass* wanted = typeOf(node);
            const TypeClass* actual = existing->GetClassType();
            if (!wanted || !actual || !actual->IsDescendantOf(wanted))
                fail(node, "the root " + std::string(node.name()) + " does not match the object it is loaded into");
        }
        // Stays null when the root is something like a ResourceDictionary; setProperty then drops
        // event attributes, because there is no element to connect them through. It must be set
        // before fill, which already needs it for the root's own attributes.
        root = dynamic_cast<FrameworkElement*>(object.GetPtr());
        if (root)
            root->SetNameScope(scope);
        fill(object.GetPtr(), node, 0);
        return object;
    }

    Ptr<FrameworkElement> buildTemplate(pugi::xml_node node, FrameworkElement* parent) {
        // Every instance gets its own name scope. With a shared one, the second instance of a
        // template containing a named part would fail with "used twice".
        scope = std::make_shared<NameScope>();
        // Set before fill, which stamps it on every element of the instance and lets findResource
        // continue the search from that parent. It is null during the trial build in makeTemplate.
        templatedParent = parent;
        Ptr<BaseObject> object = create(node, false);
        auto element = DynamicPtrCast<FrameworkElement>(object);
        if (!element)
            fail(node, "a template must hold one element");
        root = element.GetPtr();
        element->SetNameScope(scope);
        fill(object.GetPtr(), node, 0);
        return element;
    }

private:
    // The noreturn mark matters: evaluate and findResource end in a call to this instead of a
    // return statement.
    [[noreturn]] void fail(pugi::xml_node node, const std::string& message) const {
        throw XamlError(document->name, document->lineOf(node), message);
    }

    // Walks from the node up through its ancestors, so the nearest declaration of a prefix wins,
    // as XML namespaces require. An undeclared prefix gives an empty string, which typeName turns
    // into an empty type name and create reports.
    std::string namespaceOf(pugi::xml_node node, const std::string& prefix) const {
        const std::string attribute = prefix.empty() ? "xmlns" : "xmlns:" + prefix;
        for (pugi::xml_node at = node; at; at = at.parent())
            if (auto found = at.attribute(attribute.c_str()))
                return found.value();
        return prefix.empty() ? presentationUri : "";
    }

    // True when the prefix is listed in an Ignorable attribute on the node or an ancestor, as
    // design-time prefixes usually are. Callers ask this before building, so ignored elements
    // never need a registered type.
    bool ignorable(pugi::xml_node node, const std::string& prefix) const {
        for (pugi::xml_node at = node; at; at = at.parent())
            for (auto attribute : at.attributes()) {
                const auto name = split(attribute.name());
                if (name.local == "Ignorable" && namespaceOf(at, name.prefix).find("markup-compatibility") != std::string::npos) {
                    // Spaces are put around both the list and the prefix so that only whole words
                    // match: in "d mc" the prefix "m" is not found, while "d" and "mc" are.
                    const std::string list = " " + std::string(attribute.value()) + " ";
                    if (list.find(" " + prefix + " ") != std::string::npos)
                        return true;
                }
            }
        return false;
    }

    // The registered type name an element name stands for; empty when its
    // namespace is not one the kit knows.
    std::string typeName(pugi::xml_node node, const QualifiedName& name) const {
        const std::string uri = namespaceOf(node, name.prefix);
        if (uri == presentationUri || uri.rfind("http://schemas.noesis", 0) == 0)
            return name.local;
        if (uri == xamlUri)
            return "System." + name.local;
        if (uri.rfind("clr-namespace:", 0) == 0) {
            // Skips the 14 characters of "clr-namespace:" and stops at the semicolon, if there is
            // one. For "clr-namespace:Game;assembly=Game" the semicolon is at 18, so 4 characters
            // are taken and the element Panel becomes "Game.Panel". An empty namespace leaves just
            // the local name.
            std::string space = uri.substr(14, uri.find(';') == std::string::npos ? std::string::npos : uri.find(';') - 14);
            return space.empty() ? name.local : space + "." + name.local;
        }
        if (uri.rfind("using:", 0) == 0)
            return uri.substr(6) + "." + name.local;
        return {};
    }

    const TypeClass* typeOf(pugi::xml_node node) const {
        const std::string name = typeName(node, split(node.name()));
        if (const TypeClass* type = Reflection::FindType(name))
            return type;
        // A type that reflection cannot find by name may still have a factory, so a temporary
        // instance is made just to ask for its class.
        if (auto made = CreateComponent(name))
            return made->GetClassType();
        return nullptr;
    }

    // Makes the object without applying anything from the node except a boxed value's text; the
    // caller must follow with fill. The result is never null, because an unknown type throws.
    Ptr<BaseObject> create(pugi::xml_node node, bool isRoot) {
        // Counted before anything is constructed, so the element that exceeds the limit is never
        // made. The count belongs to this Builder and therefore starts at zero for each template
        // instance.
        if (++elements > document->limits.maxElements)
            fail(node, "too many elements");
        const QualifiedName name = split(node.name());
        const std::string type = typeName(node, name);
        if (type.empty())
            fail(node, "unknown namespace prefix '" + name.prefix + "' of " + node.name());
        // Boxed values come first because their text has to be known at construction; the later
        // fill has no way to put it in, and addText merely accepts it.
        if (auto boxed = createSystemValue(node, type))
            return boxed;
        if (isRoot)
            if (auto cls = node.attribute("x:Class"); cls && IsComponentRegistered(cls.value())) {
                Ptr<BaseObject> object = CreateComponent(cls.value());
                // The registered class replaces the type written as the element, so it has to
                // descend from that type, or attributes and children meant for the element would
                // not fit the object.
                const TypeClass* declared = Reflection::FindType(type);
                if (declared && object->GetClassType() && !object->GetClassType()->IsDescendantOf(declared))
                    fail(node, std::string("x:Class ") + cls.value() + " is not a " + type);
                return object;
            }
        Ptr<BaseObject> object = CreateComponent(type);
        if (!object)
            fail(node, "unknown type '" + type + "'");
        return object;
    }

    // Handles the primitive types, reached either through the XAML namespace or through a
    // clr-namespace of System, since both yield "System." names. Null means the type is not one of
    // these and create should go on to the registry.
    Ptr<BaseObject> createSystemValue(pugi::xml_node node, const std::string& type) {
        const std::string text = trim(node.text().get());
        // A string keeps its surrounding whitespace, unlike the other types, which read the
        // trimmed text.
        if (type == "System.String")
            return Ptr<BaseObject>(new BoxedValue(Value(std::string(node.text().get()))));
        if (type == "System.Boolean")
            return Ptr<BaseObject>(new BoxedValue(Value(asBool(Value(text)))));
        if (type == "System.Int32") {
            auto n = parseInteger(text);
            if (!n)
                fail(node, "'" + text + "' is not a whole number an Int32 holds");
            return Ptr<BaseObject>(new BoxedValue(Value(*n)));
        }
        if (type == "System.Double" || type == "System.Single") {
            auto n = parseNumber(text);
            if (!n)
                fail(node, "'" + text + "' is not a number");
            return Ptr<BaseObject>(new BoxedValue(Value(*n)));
        }
        return nullptr;
    }

    // Applies everything written on the node to an object that already exists. The order is fixed:
    // templated parent and included dictionaries, then the Resources element, attributes, child
    // elements and finally text. Later steps rely on earlier ones, for instance a child's
    // StaticResource on the dictionary pushed here.
    void fill(BaseObject* object, pugi::xml_node node, int depth) {
        if (depth > document->limits.maxDepth)
            fail(node, "elements nested too deeply");
        if (auto* element = dynamic_cast<FrameworkElement*>(object))
            element->SetTemplatedParent(templatedParent);
        // The included file is merged before the dictionary's own entries are built, so those
        // entries can already refer to its resources.
        if (auto* dictionary = dynamic_cast<ResourceDictionary*>(object))
            if (auto source = node.attribute("Source"))
                includeDictionary(*dictionary, node, source.value());
        // The type name is stored exactly as written, prefix included; unlike a Style's target it
        // does not pass through resolveTargetType.
        if (auto* controlTemplate = dynamic_cast<ControlTemplate*>(object))
            controlTemplate->targetType = node.attribute("TargetType").value();
        // Template content must not be built into this tree, so the children go to makeTemplate
        // and none of the steps below run for a template.
        if (auto* frameworkTemplate = dynamic_cast<FrameworkTemplate*>(object)) {
            makeTemplate(*frameworkTemplate, node);
            return;
        }

        // Resources first, so that attributes and children can name them.
        const bool pushed = pushResources(object, node, depth);
        applyAttributes(object, node);
        // Needs the TargetType attribute applied above, and has to be done before addResource
        // reads the name to form the implicit key.
        if (auto* style = dynamic_cast<Style*>(object))
            resolveTargetType(*style, node);
        std::string text;
        for (pugi::xml_node child : node.children()) {
            if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
                // Text may arrive in several pieces, split by CDATA sections or child elements.
                // The pieces are joined and handed over once, after the children.
                text += child.value();
                continue;
            }
            if (child.type() != pugi::node_element)
                continue;
            const QualifiedName name = split(child.name());
            if (!name.prefix.empty() && ignorable(child, name.prefix))
                continue;
            // A dot marks a property element such as Grid.RowDefinitions rather than a child
            // object.
            if (name.local.find('.') != std::string::npos) {
                // The Resources element was already consumed by pushResources; building it again
                // here would add its entries a second time.
                if (!isResourcesElement(child))
                    applyPropertyElement(object, child, depth);
                continue;
            }
            addContent(object, child, depth);
        }
        if (!trim(text).empty())
            addText(object, node, trim(text));
        // Takes the dictionary out of scope again, so that siblings of this node cannot find
        // resources that belong to it.
        if (pushed)
            resources.pop_back();
        // Raised when attributes, children and text are in place. Since children are built
        // completely inside this call, their events come before their parent's.
        if (auto* element = dynamic_cast<UIElement*>(object))
            element->RaiseEvent(RoutedEventArgs(UIElement::InitializedEvent, element));
    }

    // "local:Panel" names the registered type "Game.Panel"; the style keeps
    // the registered name, which is what elements report.
    void resolveTargetType(Style& style, pugi::xml_node node) const {
        // A target written as {x:Type local:Panel} has by now been reduced to the text
        // "local:Panel", so both ways of writing it are resolved by the same code.
        const std::string written = asString(style.GetValue(Style::TargetTypeProperty()));
        if (written.empty())
            return;
        const std::string name = typeName(node, split(written.c_str()));
        if (name.empty() || !Reflection::FindType(name))
            fail(node, "unknown style target type '" + written + "'");
        style.SetValue(Style::TargetTypeProperty(), name);
    }

    bool isResourcesElement(pugi::xml_node child) const {
        const std::string local = split(child.name()).local;
        // ".Resources" has 10 characters, and the strict comparison demands an owner name before
        // it: "Grid.Resources" matches, a bare ".Resources" does not.
        return local.size() > 10 && local.compare(local.size() - 10, 10, ".Resources") == 0;
    }

    // Puts the object's own dictionary on the stack and reports whether it did, so that fill pops
    // exactly what was pushed. A ResourceDictionary pushes itself and has its entries added later
    // by fill; for an element the entries are built here.
    bool pushResources(BaseObject* object, pugi::xml_node node, int depth) {
        auto* element = dynamic_cast<FrameworkElement*>(object);
        auto* dictionary = dynamic_cast<ResourceDictionary*>(object);
        if (dictionary) {
            resources.push_back(Ptr<ResourceDictionary>(dictionary));
            return true;
        }
        for (pugi::xml_node child : node.children())
            if (child.type() == pugi::node_element && isResourcesElement(child)) {
                if (!element)
                    fail(child, "only elements have resources");
                ResourceDictionary* target = element->GetResources();
                // Pushed before the entries are built, so each entry can use those written above
                // it. An entry further down is not there yet and cannot be found.
                resources.push_back(Ptr<ResourceDictionary>(target));
                for (pugi::xml_node entry : child.children())
                    if (entry.type() == pugi::node_element)
                        addResource(*target, entry, depth + 1);
                return true;
            }
        return false;
    }

    // Adds one entry, either under a key or as a merged dictionary. Both an element's Resources
    // and the children of a ResourceDictionary come through here, so the two follow the same key
    // rules.
    void addResource(ResourceDictionary& dictionary, pugi::xml_node node, int depth) {
        const QualifiedName name = split(node.name());
        if (!name.prefix.empty() && ignorable(node, name.prefix))
            return;
        if (name.local.find('.') != std::string::npos) {
            if (name.local == "ResourceDictionary.MergedDictionaries") {
                for (pugi::xml_node merged : node.children())
                    if (merged.type() == pugi::node_element) {
                        auto built = DynamicPtrCast<ResourceDictionary>(build(merged, depth + 1));
                        if (!built)
                            fail(merged, "merged dictionaries must be resource dictionaries");
                        dictionary.AddMerged(built);
                    }
                return;
            }
            fail(node, std::string("unknown property element ") + node.name());
        }
        const pugi::xml_attribute key = node.attribute("x:Key");
        auto object = build(node, depth + 1);
        // A dictionary without a key is taken as merged content, which is what makes a
        // ResourceDictionary element directly inside Grid.Resources work. With a key it is stored
        // like any other resource.
        if (auto nested = DynamicPtrCast<ResourceDictionary>(object); nested && !key) {
            dictionary.AddMerged(nested);
            return;
        }
        if (!key) {
            auto* style = dynamic_cast<Style*>(object.GetPtr());
            const std::string target = style ? asString(style->GetValue(Style::TargetTypeProperty())) : "";
            // Only a Style with a target type can do without a key. It is filed under the implicit
            // key of its resolved target name, so for local:Panel the key is made from
            // "Game.Panel" and not from the prefixed text.
            if (target.empty())
                fail(node, std::string("resource ") + node.name() + " has no x:Key");
            dictionary.Add(Style::ImplicitKey(target), object);
            return;
        }
        dictionary.Add(key.value(), object);
    }

    // Loads another file through GUI::LoadXaml and merges the result. The counter is shared by all
    // Builders on the thread, so two files that name each other as Source run into the limit
    // instead of recursing without end.
    void includeDictionary(ResourceDictionary& dictionary, pugi::xml_node node, const std::string& source) {
        if (includeDepth >= document->limits.maxIncludeDepth)
            fail(node, "resource dictionaries include each other too deeply");
        ++includeDepth;
        auto loaded = DynamicPtrCast<ResourceDictionary>(GUI::LoadXaml(Uri(source)));
        --includeDepth;
        if (!loaded)
            fail(node, "resource dictionary '" + source + "' could not be loaded");
        dictionary.AddMerged(loaded);
    }

    // Creates and fills in one step, and checks the depth before creating anything. Under an
    // object at depth 3, a normal child is built at 4 and an entry of its Resources element at 5,
    // one for each XML level.
    Ptr<BaseObject> build(pugi::xml_node node, int depth) {
        if (depth > document->limits.maxDepth)
            fail(node, "elements nested too deeply");
        Ptr<BaseObject> object = create(node, false);
        fill(object.GetPtr(), node, depth);
        return object;
    }

    // Gives the template a factory in place of a built tree. A template with no element inside is
    // left without a factory, and more than one element is an error.
    void makeTemplate(FrameworkTemplate& target, pugi::xml_node node) {
        pugi::xml_node content;
        for (pugi::xml_node child : node.children())
            if (child.type() == pugi::node_element) {
                if (content)
                    fail(child, "a template must hold one element");
                content = child;
            }
        if (!content)
            return;
        // Built once now so that a mistake shows while the page loads, with its line.
        if (document->checkedTemplates.insert(content.internal_object()).second)
            Builder(document, resources).buildTemplate(content, nullptr);
        // The node captured below is only a handle into the XML tree and would dangle once Parse
        // has returned, so the factory shares ownership of the whole document.
        std::shared_ptr<Document> held = document;
        // Weak handles, because a template usually sits inside one of these very dictionaries;
        // strong references would form a cycle and keep both alive for good.
        std::vector<std::weak_ptr<ResourceDictionary* const>> scopeResources;
        for (const auto& dictionary : resources)
            scopeResources.push_back(dictionary->GetWeakHandle());
        target.SetFactory([held, scopeResources, content](FrameworkElement* parent) -> Ptr<FrameworkElement> {
            std::vector<Ptr<ResourceDictionary>> live;
            // Dictionaries that are gone by now are skipped. The others keep their order, so the
            // innermost is still searched first.
            for (const auto& weak : scopeResources)
                if (auto handle = weak.lock())
                    if (auto dictionary = KeepAlive(*handle))
                        live.push_back(dictionary);
            try {
                return Builder(held, live).buildTemplate(content, parent);
            } catch (const XamlError& error) {
                // The factory runs when a control needs its template, outside the Parse call that
                // a caller may have guarded, so the error is logged and null stands for "no
                // content".
                GUI::Log(GUI::Error, error.what());
                return nullptr;
            }
        });
    }

    // Attribute text as a value for a property, markup extensions included.
    void applyAttributes(BaseObject* object, pugi::xml_node node) {
        for (auto attribute : node.attributes()) {
            const std::string raw = attribute.name();
            if (std::strlen(attribute.value()) > document->limits.maxAttributeLength)
                fail(node, "attribute " + raw + " is too long");
            const QualifiedName name = split(attribute.name());
            // Namespace declarations are attributes to pugixml but not properties. They are read
            // on demand by namespaceOf.
            if (raw == "xmlns" || name.prefix == "xmlns")
                continue;
            if (!name.prefix.empty()) {
                const std::string uri = namespaceOf(node, name.prefix);
                // From the XAML namespace only Name has an effect here. x:Key and x:Class are read
                // elsewhere, and the rest must not reach setProperty, where they would fail as
                // unknown.
                if (uri == xamlUri) {
                    if (name.local == "Name")
                        registerName(object, node, attribute.value());
                    continue;
                }
                // Attributes in other namespaces, such as design-time ones, are dropped silently
                // instead of being reported as unknown properties.
                if (uri.rfind("clr-namespace:", 0) != 0 && uri != presentationUri)
                    continue;
            }
            // For elements a plain Name means the same as x:Name. On other objects it falls
            // through and is set as an ordinary property.
            if (name.local == "Name" && name.prefix.empty() && dynamic_cast<FrameworkElement*>(object)) {
                registerName(object, node, attribute.value());
                continue;
            }
            // fill has already loaded and merged the Source file.
            if (dynamic_cast<ResourceDictionary*>(object) && name.local == "Source")
                continue;
            if (dynamic_cast<FrameworkTemplate*>(object))
                continue;
            // An attached property of a type from a code namespace keeps its
            // prefix, which names the owner type.
            const bool attachedFromCode = !name.prefix.empty() && name.local.find('.') != std::string::npos;
            // For code namespaces, "local:Dock.Side" is passed on whole so that findProperty can
            // resolve the owner "local:Dock"; a plain "Grid.Row" or "Width" goes by its local
            // name.
            setProperty(object, node, attachedFromCode ? raw : name.local, attribute.value());
        }
    }

    // Gives the object its name and records it in the scope of the tree being built. A duplicate
    // throws, so a lookup by name has one possible answer within a page or a template instance.
    void registerName(BaseObject* object, pugi::xml_node node, const std::string& name) {
        if (auto* element = dynamic_cast<FrameworkElement*>(object))
            element->SetName(name);
        else if (dynamic_cast<VisualState*>(object) || dynamic_cast<VisualStateGroup*>(object))
            Reflection::SetProperty(*object, "Name", Value(name));
        if (scope->Find(name))
            fail(node, "the name '" + name + "' is used twice");
        scope->Register(name, object);
    }

    // Finds the dependency property for "Width" on the object's own type, or for "Grid.Row" on the
    // type before the dot. The owner is tried first as a registered name, then with its prefix
    // resolved. Null is a normal result: callers then try plain reflection or report an error.
    const DependencyProperty* findProperty(BaseObject* object, pugi::xml_node node, const std::string& name,
                                           const TypeClass** ownerOut = nullptr) const {
        const auto dot = name.find('.');
        if (dot != std::string::npos) {
            const std::string ownerName = name.substr(0, dot);
            const TypeClass* owner = Reflection::FindType(ownerName);
            if (!owner)
                owner = typeOfName(node, ownerName);
            return owner ? owner->FindDependencyProperty(name.substr(dot + 1)) : nullptr;
        }
        const TypeClass* type = object->GetClassType();
        return type ? type->FindDependencyProperty(name) : nullptr;
    }

    const TypeClass* typeOfName(pugi::xml_node node, const std::string& qualified) const {
        return Reflection::FindType(typeName(node, split(qualified.c_str())));
    }

    void setProperty(BaseObject* object, pugi::xml_node node, const std::string& name, const std::string& text) {
        // Events are connected through the root of the current tree, with the attribute text as
        // the handler name. Inside a template the root is the template's top element.
        if (eventNames.count(name) && dynamic_cast<UIElement*>(object)) {
            if (root)
                root->ConnectEvent(object, name, text);
            return;
        }
        auto* dependency = dynamic_cast<DependencyObject*>(object);
        const DependencyProperty* property = findProperty(object, node, name);
        const std::string value = text;
        // A leading brace starts a markup extension, except for "{}", which escapes the braces
        // that follow: "{}{0}" is the literal text "{0}".
        if (!value.empty() && value[0] == '{' && value.rfind("{}", 0) != 0) {
            const Extension extension = parseExtension(node, value);
            if (extension.name == "Binding" || extension.name == "TemplateBinding") {
                // Bindings attach to a dependency property, so a property known only to reflection
                // cannot be bound, although it can still take a literal or a resource.
                if (!property || !dependency)
                    fail(node, "'" + name + "' cannot be bound: it is not a dependency property of " + node.name());
                if (extension.name == "Binding")
                    dependency->SetBinding(*property, makeBinding(node, extension));
                else {
                    if (extension.positional.empty())
                        fail(node, "TemplateBinding needs a property name");
                    dependency->SetBinding(*property, TemplateBinding(extension.positional[0]));
                }
                return;
            }
            assign(object, node, name, property, evaluate(node, extension));
            return;
        }
        const std::string literal = value.rfind("{}", 0) == 0 ? value.substr(2) : value;
        if (property) {
            // The property converts the text to its own type here, so a bad literal is reported
            // with the line of the element that holds it.
            auto converted = property->FromText(literal);
            if (!converted)
                fail(node, "'" + literal + "' is not a valid value for " + name);
            dependencyObjectFor(object, node, name)->SetValue(*property, *converted);
            return;
        }
        if (!Reflection::SetProperty(*object, name, Value(literal)))
            fail(node, "unknown property '" + name + "' on " + node.name());
    }

    // Only dependency objects hold dependency properties; a plain value such as
    // a string cannot take one, whatever the property's owner type.
    DependencyObject* dependencyObjectFor(BaseObject* object, pugi::xml_node node, const std::string& name) const {
        auto* dependency = dynamic_cast<DependencyObject*>(object);
        if (!dependency) {
            // A property element names the object it belongs to by its parent.
            const bool propertyElement = std::string(node.name()).find('.') != std::string::npos;
            fail(node, "'" + name + "' needs an element that has dependency properties, not " +
                           (propertyElement ? node.parent().name() : node.name()));
        }
        return dependency;
    }

    // Sets an already evaluated value, so unlike setProperty there is no conversion from text.
    // Attribute extensions and property elements both end up here.
    void assign(BaseObject* object, pugi::xml_node node, const std::string& name, const DependencyProperty* property,
                const Value& value) {
        if (property) {
            dependencyObjectFor(object, node, name)->SetValue(*property, value);
            return;
        }
        if (!Reflection::SetProperty(*object, name, value))
            fail(node, "unknown property '" + name + "' on " + node.name());
    }

    // Splits "{Binding Path=A, Mode=TwoWay}" into the name "Binding" and the pairs Path/A and
    // Mode/TwoWay. A nested extension stays raw text inside its argument, and makeBinding parses
    // it again when it needs the object.
    Extension parseExtension(pugi::xml_node node, const std::string& text) const {
        if (text.size() < 2 || text.back() != '}')
            fail(node, "unclosed markup extension " + text);
        const std::string body = text.substr(1, text.size() - 2);
        Extension extension;
        size_t i = 0;
        while (i < body.size() && body[i] != ' ' && body[i] != ',')
            ++i;
        extension.name = body.substr(0, i);
        const auto colon = extension.name.find(':');
        // Whatever prefix the file uses is rewritten to "x:", so evaluate only has to compare with
        // "x:Null" and "x:Type".
        if (colon != std::string::npos)
            extension.name = "x:" + extension.name.substr(colon + 1);
        // Split at top-level commas; braces and quotes nest.
        std::vector<std::string> parts;
        std::string current;
        int braces = 0;
        char quote = 0;
        // Starts one past the separator that ended the name: for "Binding Path=A" the name ends at
        // 7 and the arguments begin at 8.
        for (++i; i < body.size(); ++i) {
            const char c = body[i];
            // Inside quotes, commas and braces are plain text, so a quoted format containing a
            // comma stays one argument. The quote marks themselves are not kept.
            if (quote) {
                if (c == quote)
                    quote = 0;
                else
                    current += c;
                continue;
            }
            if (c == '\'' || c == '"') {
                quote = c;
                continue;
            }
            if (c == '{')
                ++braces;
            if (c == '}' && --braces < 0)
                fail(node, "unbalanced braces in " + text);
            if (c == ',' && braces == 0) {
                parts.push_back(trim(current));
                current.clear();
                continue;
            }
            current += c;
        }
        if (braces != 0 || quote)
            fail(node, "unbalanced braces in " + text);
        if (!trim(current).empty())
            parts.push_back(trim(current));
        for (const auto& part : parts) {
            size_t depth = 0, equals = std::string::npos;
            for (size_t k = 0; k < part.size(); ++k) {
                if (part[k] == '{')
                    ++depth;
                else if (part[k] == '}')
                    --depth;
                else if (part[k] == '=' && depth == 0) {
                    equals = k;
                    break;
                }
            }
            if (equals == std::string::npos)
                extension.positional.push_back(part);
            else
                extension.named.emplace_back(trim(part.substr(0, equals)), trim(part.substr(equals + 1)));
        }
        return extension;
    }

    // Yields the value of an extension other than a binding; setProperty handles bindings itself
    // because they attach to a property and produce no value at this point. x:Type gives the name
    // as written, without looking the type up.
    Value evaluate(pugi::xml_node node, const Extension& extension) const {
        if (extension.name == "StaticResource" || extension.name == "DynamicResource") {
            if (extension.positional.empty())
                fail(node, extension.name + " needs a key");
            // A text or number kept as a resource is used as itself, so a
            // TextBlock's Text can name a dictionary's string.
            return unbox(Value(Ptr<BaseObject>(findResource(node, extension.positional[0]))));
        }
        if (extension.name == "x:Null")
            return Value();
        if (extension.name == "x:Type") {
            if (extension.positional.empty())
                fail(node, "x:Type needs a type name");
            return Value(extension.positional[0]);
        }
        fail(node, "unknown markup extension {" + extension.name + "}");
    }

    // Searches from the innermost dictionary outwards, then from the templated parent, then the
    // application resources, so a nearer definition hides a farther one with the same key. The
    // returned pointer is not owned; evaluate wraps it in a Ptr.
    BaseObject* findResource(pugi::xml_node node, const std::string& key) const {
        for (auto it = resources.rbegin(); it != resources.rend(); ++it)
            if (BaseObject* found = (*it)->Get(key))
                return found;
        if (templatedParent)
            if (BaseObject* found = templatedParent->FindResource(key))
                return found;
        if (auto* application = GUI::GetApplicationResources())
            if (BaseObject* found = application->Get(key))
                return found;
        fail(node, "resource '" + key + "' not found");
    }

    Binding makeBinding(pugi::xml_node node, const Extension& extension) const {
        Binding binding;
        // The positional path is stored first, so an explicit Path setting replaces it if both are
        // written.
        if (!extension.positional.empty())
            binding.path = extension.positional[0];
        for (const auto& setting : extension.named) {
            const std::string& key = setting.first;
            const std::string& value = setting.second;
            if (key == "Path")
                binding.path = value;
            else if (key == "Mode") {
                static const std::vector<std::pair<std::string, BindingMode>> modes = {
                    {"Default", BindingMode::Default}, {"OneWay", BindingMode::OneWay}, {"TwoWay", BindingMode::TwoWay},
                    {"OneTime", BindingMode::OneTime}, {"OneWayToSource", BindingMode::OneWayToSource}};
                auto found = std::find_if(modes.begin(), modes.end(), [&](auto& m) { return m.first == value; });
                if (found == modes.end())
                    fail(node, "unknown binding mode " + value);
                binding.mode = found->second;
            } else if (key == "Converter" || key == "Source") {
                // Both settings need an object, which plain text cannot supply. The nested text,
                // for example {StaticResource Conv}, is parsed and evaluated with the same
                // resource scope as the attribute around it.
                if (value.empty() || value[0] != '{')
                    fail(node, key + " must be a markup extension");
                Ptr<BaseObject> object(asObject(evaluate(node, parseExtension(node, value))));
                if (key == "Source")
                    binding.source = object;
                else if (!(binding.converter = DynamicPtrCast<IValueConverter>(object)))
                    fail(node, "the converter is not a value converter");
            } else if (key == "ConverterParameter")
                binding.converterParameter = Value(value);
            else if (key == "ElementName")
                binding.elementName = value;
            else if (key == "StringFormat")
                // A leading "{}" only tells the reader the braces after it are text.
                binding.stringFormat = value.rfind("{}", 0) == 0 ? value.substr(2) : value;
            else if (key != "UpdateSourceTrigger" && key != "FallbackValue")
                fail(node, "unknown binding setting " + key);
        }
        return binding;
    }

    // Handles elements like Grid.RowDefinitions. Known collections are appended to item by item,
    // each checked for its type; any other name is a property that takes one element or text. The
    // collection names are matched without their owner, so what counts is the object's type.
    void applyPropertyElement(BaseObject* object, pugi::xml_node node, int depth) {
        const std::string name = split(node.name()).local;
        const std::string property = name.substr(name.find('.') + 1);
        if (property == "RowDefinitions" || property == "ColumnDefinitions") {
            auto* grid = dynamic_cast<Grid*>(object);
            if (!grid)
                fail(node, property + " belongs to a Grid");
            for (pugi::xml_node child : node.children()) {
                if (child.type() != pugi::node_element)
                    continue;
                auto built = build(child, depth + 1);
                if (auto row = DynamicPtrCast<RowDefinition>(built); row && property == "RowDefinitions")
                    grid->GetRowDefinitions().push_back(row);
                else if (auto column = DynamicPtrCast<ColumnDefinition>(built); column && property == "ColumnDefinitions")
                    grid->GetColumnDefinitions().push_back(column);
                else
                    fail(child, std::string(child.name()) + " does not belong in " + property);
            }
            return;
        }
        if (property == "VisualStateGroups") {
            auto* element = dynamic_cast<FrameworkElement*>(object);
            if (!element)
                fail(node, "only elements have visual states");
            for (pugi::xml_node child : node.children()) {
                if (child.type() != pugi::node_element)
                    continue;
                auto group = DynamicPtrCast<VisualStateGroup>(build(child, depth + 1));
                if (!group)
                    fail(child, "VisualStateGroups holds VisualStateGroup elements");
                VisualStateManager::GetVisualStateGroups(element).push_back(group);
            }
            return;
        }
        if (property == "Transitions") {
            auto* group = dynamic_cast<VisualStateGroup*>(object);
            if (!group)
                fail(node, "Transitions belong to a VisualStateGroup");
            for (pugi::xml_node child : node.children()) {
                if (child.type() != pugi::node_element)
                    continue;
                auto transition = DynamicPtrCast<VisualTransition>(build(child, depth + 1));
                if (!transition)
                    fail(child, "Transitions holds VisualTransition elements");
                group->GetTransitions().push_back(transition);
            }
            return;
        }
        if (property == "Items" || property == "Children" || property == "Setters" || property == "States" ||
            property == "KeyFrames") {
            for (pugi::xml_node child : node.children())
                if (child.type() == pugi::node_element)
                    addContent(object, child, depth);
            return;
        }
        // Looks the property up with its owner first, which covers attached properties, then by
        // its bare name on the object's own type, so that a subclass can be written with an owner
        // name that is not registered.
        const DependencyProperty* target = findProperty(object, node, name);
        if (!target)
            target = findProperty(object, node, property);
        pugi::xml_node valueNode;
        for (pugi::xml_node child : node.children())
            if (child.type() == pugi::node_element) {
                if (valueNode)
                    fail(child, property + " takes one value");
                valueNode = child;
            }
        Value value;
        if (valueNode)
            value = Value(build(valueNode, depth + 1));
        else
            value = Value(std::string(node.text().get()));
        assign(object, node, property, target, value);
    }

    // Builds the child completely and then attaches it according to the parent's type. The casts
    // are tried in order and the first match decides, so a new parent type that derives from one
    // listed here needs its branch placed before that one.
    void addContent(BaseObject* object, pugi::xml_node child, int depth) {
        if (auto* dictionary = dynamic_cast<ResourceDictionary*>(object)) {
            addResource(*dictionary, child, depth);
            return;
        }
        Ptr<BaseObject> built = build(child, depth + 1);
        if (auto* style = dynamic_cast<Style*>(object)) {
            auto setter = DynamicPtrCast<Setter>(built);
            if (!setter)
                fail(child, "a Style holds Setters");
            style->GetSetters().push_back(setter);
        } else if (auto* group = dynamic_cast<VisualStateGroup*>(object)) {
            auto state = DynamicPtrCast<VisualState>(built);
            if (!state)
                fail(child, "a VisualStateGroup holds VisualStates");
            group->GetStates().push_back(state);
        } else if (auto* state = dynamic_cast<VisualState*>(object)) {
            if (!DynamicPtrCast<Storyboard>(built) || state->GetStoryboard())
                fail(child, "a VisualState holds one Storyboard");
            state->SetValue(VisualState::StoryboardProperty(), Value(built));
        } else if (auto* storyboard = dynamic_cast<Storyboard*>(object)) {
            auto timeline = DynamicPtrCast<Timeline>(built);
            if (!timeline)
                fail(child, "a Storyboard holds animations");
            storyboard->GetChildren().push_back(timeline);
        } else if (auto* frames = dynamic_cast<ObjectAnimationUsingKeyFrames*>(object)) {
            auto frame = DynamicPtrCast<DiscreteObjectKeyFrame>(built);
            if (!frame)
                fail(child, "key frames must be DiscreteObjectKeyFrame elements");
            frames->GetKeyFrames().push_back(frame);
        } else if (auto* panel = dynamic_cast<Panel*>(object)) {
            auto element = DynamicPtrCast<UIElement>(built);
            if (!element)
                fail(child, std::string(child.name()) + " cannot be a child of a panel");
            panel->AddChild(element);
        } else if (auto* box = dynamic_cast<Viewbox*>(object)) {
            auto element = DynamicPtrCast<UIElement>(built);
            if (!element || box->GetChild())
                fail(child, "a Viewbox holds one element");
            box->SetChild(element);
        } else if (auto* border = dynamic_cast<Border*>(object)) {
            auto element = DynamicPtrCast<UIElement>(built);
            if (!element || border->GetChild())
                fail(child, "a Border holds one element");
            border->SetChild(element);
        } else if (auto* items = dynamic_cast<ItemsControl*>(object)) {
            items->GetItems().Add(built);
        } else if (auto* content = dynamic_cast<ContentControl*>(object)) {
            // Attributes are applied before children, so this catches a Content attribute combined
            // with a child element as well as two child elements.
            if (content->HasLocalValue(ContentControl::ContentProperty()))
                fail(child, std::string(content->GetClassType()->GetName()) + " holds one piece of content");
            content->SetContent(Value(built));
        } else if (auto* presenter = dynamic_cast<ContentPresenter*>(object)) {
            presenter->SetContent(Value(built));
        } else {
            fail(child, std::string(child.name()) + " cannot go inside " + child.parent().name());
        }
    }

    // Receives text that is already trimmed and not blank. A BoxedValue took its text when it was
    // created, so it is accepted without doing anything; other objects that cannot show text raise
    // an error, which exposes stray characters between elements.
    void addText(BaseObject* object, pugi::xml_node node, const std::string& text) {
        if (auto* block = dynamic_cast<TextBlock*>(object))
            block->SetText(text);
        else if (auto* content = dynamic_cast<ContentControl*>(object))
            content->SetContent(Value(text));
        else if (!dynamic_cast<BoxedValue*>(object))
            fail(node, std::string(node.name()) + " takes no text");
    }

    std::shared_ptr<Document> document;
    // Used as a stack whose back is the innermost scope. Each push in pushResources is matched by
    // the pop at the end of fill.
    std::vector<Ptr<ResourceDictionary>> resources;
    std::shared_ptr<NameScope> scope;
    // Neither this pointer nor templatedParent owns its object. The tree's top object is held by
    // buildRoot or buildTemplate during the build, and the templated parent must outlive it.
    FrameworkElement* root = nullptr;
    FrameworkElement* templatedParent = nullptr;
    size_t elements = 0;
};

} // namespace

namespace XamlReader {

// Entry point for one document. With a root given, the content is loaded into that object and it
// is returned; otherwise a new object is created. Limits are checked before the text is copied or
// parsed.
Ptr<BaseObject> Parse(const std::string& text, const std::string& name, BaseObject* root, const XamlLimits& limits) {
    if (text.size() > limits.maxBytes)
        throw XamlError(name, 1, "the file is too large");
    auto document = std::make_shared<Document>();
    document->name = name;
    document->text = text;
    document->limits = limits;
    // Done before parsing so that even a syntax error can be reported with its line.
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n')
            document->lineStarts.push_back(i + 1);
    // The encoding is fixed to UTF-8 rather than detected, so pugixml's offsets count bytes of the
    // same text that lineStarts was made from.
    const pugi::xml_parse_result result =
        document->xml.load_buffer(document->text.data(), document->text.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!result)
        throw XamlError(name, document->lineAt(static_cast<size_t>(std::max<ptrdiff_t>(0, result.offset))),
                        std::string("not well-formed XML: ") + result.description());
    pugi::xml_node top = document->xml.document_element();
    if (!top)
        throw XamlError(name, 1, "the document has no root element");
    return Builder(document, {}).buildRoot(top, root);
}

} // namespace XamlReader

} // namespace Xaml
