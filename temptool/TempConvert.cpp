#include "TempConvert.h"

#include "NumberText.h"

namespace metrivo {

double ToFahrenheit(double celsius) {
    const long double c = celsius;
    return RoundToDouble(c * 9 / 5 + 32);
}

double ToCelsius(double fahrenheit) {
    const long double f = fahrenheit;
    return RoundToDouble((f - 32) * 5 / 9);
}

} // namespace metrivo
