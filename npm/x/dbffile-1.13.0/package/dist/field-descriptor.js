"use strict";
Object.defineProperty(exports, "__esModule", { value: true });
exports.validateFieldDescriptor = void 0;
function validateFieldDescriptor(field, fileVersion, maximumCharacterFieldSize = 255) {
    let { name, type, size, decimalPlaces: decs } = field;
    // name
    if (typeof name !== 'string')
        throw new Error('Name must be a string');
    if (name.length < 1)
        throw new Error(`Field name '${name}' is too short (minimum is 1 char)`);
    if (name.length > 10)
        throw new Error(`Field name '${name}' is too long (maximum is 10 chars)`);
    // type
    if (typeof type !== 'string' || type.length !== 1)
        throw new Error('Type must be a single character');
    if (FieldTypes.indexOf(type) === -1)
        throw new Error(`Type '${type}' is not supported`);
    // size
    const memoSize = fileVersion == 0x30 ? 4 : 10;
    if (typeof size !== 'number')
        throw new Error('Size must be a number');
    if (size < 1)
        throw new Error('Field size is too small (minimum is 1)');
    if (type === 'C' && size > maximumCharacterFieldSize) {
        throw new Error(`Field size is too large (maximum is ${maximumCharacterFieldSize})`);
    }
    if (type === 'N' && size > 20)
        throw new Error('Field size is too large (maximum is 20)');
    if (type === 'F' && size > 20)
        throw new Error('Field size is too large (maximum is 20)');
    if (type === 'Y' && size !== 8)
        throw new Error('Invalid field size (must be 8)');
    if (type === 'L' && size !== 1)
        throw new Error('Invalid field size (must be 1)');
    if (type === 'D' && size !== 8)
        throw new Error('Invalid field size (must be 8)');
    if (type === 'M' && size !== memoSize)
        throw new Error(`Invalid field size (must be ${memoSize})`);
    if (type === 'T' && size !== 8)
        throw new Error('Invalid field size (must be 8)');
    if (type === 'B' && size !== 8)
        throw new Error('Invalid field size (must be 8)');
    // decimalPlaces
    const maxDecimals = fileVersion === 0x8b ? 18 : 15;
    if (decs !== undefined && typeof decs !== 'number')
        throw new Error('decimalPlaces must be undefined or a number');
    if (decs && decs > maxDecimals)
        throw new Error('Decimal count is too large (maximum is 15)');
}
exports.validateFieldDescriptor = validateFieldDescriptor;
const FieldTypes = ['C', 'N', 'F', 'Y', 'L', 'D', 'I', 'M', 'T', 'B'];
//# sourceMappingURL=field-descriptor.js.map