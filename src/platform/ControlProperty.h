#pragma once

#include "PropertyBag.h"

#include <QLatin1String>
#include <QString>
#include <QVariant>

#include <span>
#include <type_traits>
#include <utility>

/// One setting of a control, as the control's table declares it once: the name it is kept
/// under in a property bag (and reported under when it changes), its default, how the value
/// to save is read from the control and how a value read back is given to it.
///
/// A control's settings are one static array of these, in the order they are saved; the
/// control's setters find their name in it through the getter (nameOf), its WriteProperties
/// and ReadProperties walk it (writeProperties, readProperties).
template <typename Owner> struct ControlProperty
{
    using Value = QVariant (*)(const Owner &);
    /// Gives the control the value read (the default when the name is missing).
    using Load = void (*)(Owner &, const QVariant &value, const QVariant &defaultValue);

    QLatin1String name;
    /// The identity of the getter (see key()): a setter finds its property by it.
    const void *key = nullptr;
    Value value = nullptr;
    /// nullptr: the value is loaded by a step of its own, outside readProperties.
    Load load = nullptr;
    QVariant defaultValue;
    /// A default that depends on the control (the font of the window around it).
    Value defaultFor = nullptr;

    QVariant defaultOf(const Owner &owner) const
    {
        return defaultFor ? defaultFor(owner) : defaultValue;
    }
};

template <typename Owner> using PropertyTable = std::span<const ControlProperty<Owner>>;

namespace ControlProperties {

namespace detail {
template <auto Getter> inline constexpr char keyOf = 0;
} // namespace detail

/// The identity of a getter (any member function pointer): one address per getter.
template <auto Getter> constexpr const void *key()
{
    return &detail::keyOf<Getter>;
}

/// The entry of the table whose getter is Getter; nullptr when none.
template <auto Getter, typename Owner>
const ControlProperty<Owner> *find(PropertyTable<Owner> table)
{
    for (const ControlProperty<Owner> &property : table) {
        if (property.key == key<Getter>())
            return &property;
    }
    return nullptr;
}

/// The name the table gives the property of Getter (what its setter reports).
template <auto Getter, typename Owner> QString nameOf(PropertyTable<Owner> table)
{
    const ControlProperty<Owner> *property = find<Getter>(table);
    Q_ASSERT(property);
    return property ? QString(property->name) : QString();
}

/// Every value that differs from its default, in the table's order.
template <typename Owner>
void writeProperties(PropertyTable<Owner> table, const Owner &owner, PropertyBag &bag)
{
    for (const ControlProperty<Owner> &property : table)
        bag.writeProperty(property.name, property.value(owner), property.defaultOf(owner));
}

/// Gives the control each value read, in the table's order; a missing name gives the default.
template <typename Owner>
void readProperties(PropertyTable<Owner> table, Owner &owner, const PropertyBag &bag)
{
    for (const ControlProperty<Owner> &property : table) {
        if (!property.load)
            continue;
        const QVariant defaultValue = property.defaultOf(owner);
        property.load(owner, bag.readProperty(property.name, defaultValue), defaultValue);
    }
}

/// A getter's result as the value saved.
template <typename T> QVariant saved(const T &value)
{
    if constexpr (std::is_same_v<T, QVariant>)
        return value;
    else
        return QVariant::fromValue(value);
}

/// A value read from a bag as the type a setter takes.
template <typename T> T stored(const QVariant &value)
{
    if constexpr (std::is_same_v<T, QVariant>)
        return value;
    else if constexpr (std::is_same_v<T, bool>)
        return value.toBool();
    else if constexpr (std::is_same_v<T, QString>)
        return value.toString();
    else if constexpr (std::is_same_v<T, float>)
        return value.toFloat();
    else if constexpr (std::is_same_v<T, quint32>)
        return value.toUInt();
    else if constexpr (std::is_integral_v<T>)
        return T(value.toInt());
    else
        return value.value<T>();
}

namespace detail {
template <typename> struct Setter;
template <typename C, typename A> struct Setter<void (C::*)(A)>
{
    using Owner = C;
    using Value = std::remove_cvref_t<A>;
};
template <typename> struct Getter;
template <typename C, typename R> struct Getter<R (C::*)() const>
{
    using Owner = C;
};
} // namespace detail

/// The usual entry: saved as Getter gives it, loaded through Setter.
template <auto Getter, auto Setter> auto entry(QLatin1String name, QVariant defaultValue)
{
    using Owner = typename detail::Getter<decltype(Getter)>::Owner;
    using Value = typename detail::Setter<decltype(Setter)>::Value;
    return ControlProperty<Owner> { name, key<Getter>(),
        [](const Owner &owner) { return saved((owner.*Getter)()); },
        [](Owner &owner, const QVariant &value, const QVariant &) {
            (owner.*Setter)(stored<Value>(value));
        },
        std::move(defaultValue) };
}

namespace detail {
template <typename> struct DataMember;
template <typename C, typename T> struct DataMember<T C::*>
{
    using Owner = C;
    using Value = T;
};
} // namespace detail

/// An entry kept in a data member of the owner: saved as it is, loaded straight into it (the
/// setter's other steps are left to the owner's load).
template <auto Getter, auto Member> auto member(QLatin1String name, QVariant defaultValue)
{
    using Owner = typename detail::DataMember<decltype(Member)>::Owner;
    using Value = typename detail::DataMember<decltype(Member)>::Value;
    return ControlProperty<Owner> { name, key<Getter>(),
        [](const Owner &owner) { return saved(owner.*Member); },
        [](Owner &owner, const QVariant &value, const QVariant &) {
            owner.*Member = stored<Value>(value);
        },
        std::move(defaultValue) };
}

/// The entry saved as it is, but loaded by a step of the owner's own.
template <typename Owner> ControlProperty<Owner> loadedApart(ControlProperty<Owner> property)
{
    property.load = nullptr;
    return property;
}

namespace detail {
template <typename> struct PartMember;
template <typename O, typename P> struct PartMember<P * O::*>
{
    using Owner = O;
    using Part = P;
};
template <auto Getter, typename Part> const ControlProperty<Part> &partEntry()
{
    const ControlProperty<Part> *property = find<Getter>(Part::properties());
    Q_ASSERT(property);
    return *property;
}
} // namespace detail

/// The entry of a part's table (Part::properties(), found by Getter) as an entry of the owner
/// that holds the part through Member (a pointer member): same name, default and steps.
template <auto Getter, auto Member> auto forwarded()
{
    using Owner = typename detail::PartMember<decltype(Member)>::Owner;
    using Part = typename detail::PartMember<decltype(Member)>::Part;
    const ControlProperty<Part> &part = detail::partEntry<Getter, Part>();
    ControlProperty<Owner> property;
    property.name = part.name;
    property.key = part.key;
    property.value = [](const Owner &owner) {
        return detail::partEntry<Getter, Part>().value(*(owner.*Member));
    };
    property.defaultValue = part.defaultValue;
    if (part.load) {
        property.load = [](Owner &owner, const QVariant &value, const QVariant &defaultValue) {
            detail::partEntry<Getter, Part>().load(*(owner.*Member), value, defaultValue);
        };
    }
    if (part.defaultFor) {
        property.defaultFor = [](const Owner &owner) {
            return detail::partEntry<Getter, Part>().defaultFor(*(owner.*Member));
        };
    }
    return property;
}

} // namespace ControlProperties
