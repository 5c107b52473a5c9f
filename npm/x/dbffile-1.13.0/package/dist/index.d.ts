export { DBFFile, DBFFile as default, DELETED } from './dbf-file';
export { FieldDescriptor } from './field-descriptor';
export { CreateOptions, OpenOptions } from './options';
